#pragma once

// What the login page remembers of earlier sign-ins within the run.

#include <optional>
#include <string>

#include "platform/state/declare.h"

namespace corvala {

// "user@domain" when the registration was taken over elsewhere and the app
// signed out; the login page shows it and clears it.
inline const auto isUnregTrownProvider =
    platform::state::cell(std::optional<std::string>(), {.name = "isUnregTrownProvider"});

// The login has made its one automatic sign-in attempt.
inline const auto firstEntryDoneProvider = platform::state::cell(false, {.name = "firstEntryDoneProvider"});

// The SIP proxy the account uses: the proxy field of the last sign-in that named one.
inline const auto currentSipProxyProvider = platform::state::cell(std::string(), {.name = "currentSipProxyProvider"});

}  // namespace corvala
