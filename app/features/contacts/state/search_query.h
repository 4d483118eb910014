#pragma once

#include <string>

#include "platform/state/declare.h"

namespace corvala {

// The query of the contacts and history searches, as typed.
inline const auto searchQueryProvider = platform::state::cell(std::string(), {.name = "searchQueryProvider"});

// The contact groups list only users with a presence subscription.
inline const auto onlySubscribedBuddiesProvider =
    platform::state::cell(false, {.name = "onlySubscribedBuddiesProvider"});

}  // namespace corvala
