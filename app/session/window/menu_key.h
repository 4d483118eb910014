#pragma once

#include "platform/state/declare.h"

namespace corvala {

// The main menu's list views.
enum class MenuKey { contacts, history };

inline const auto menuKeyProvider = platform::state::cell(MenuKey::contacts, {.name = "menuKeyProvider"});

}  // namespace corvala
