#pragma once

#include <string>

#include "platform/state/declare.h"

namespace corvala {

// The query of the contacts and history searches, as typed.
inline const auto searchQueryProvider = platform::state::cell(std::string(), {.name = "searchQueryProvider"});

}  // namespace corvala
