#pragma once

#include <QString>

#include <optional>

#include "app/models/app_enums.h"

namespace utils {

// The 16-pixel icon (an asset path) of a number kind in a contact's list of
// numbers; only short internal numbers have one.
std::optional<QString> callNumberTypeToImage(corvala::CallNumberType type);

}  // namespace utils
