#pragma once

#include <QString>

#include <optional>
#include <string_view>

#include "nimbo_api/enums.h"

namespace utils {

// The presence state that a SIP presence note announces, in any letter case;
// anything else, and no note at all, is offline.
nimbo::UserState stringToUserState(std::optional<std::string_view> note);

// The state's name in the current language.
QString userStateToString(nimbo::UserState state);

}  // namespace utils
