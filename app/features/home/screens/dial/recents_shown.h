#pragma once

#include "platform/state/declare.h"

namespace corvala {

// The dialer's recent-calls panel is fully open; false while it moves.
inline const auto recentsShownProvider = platform::state::cell(false, {.name = "recentsShownProvider"});

}  // namespace corvala
