#pragma once

#include <optional>
#include <vector>

#include "app/core/models/app_enums.h"
#include "telvox/pjproject_binds/enums.h"

namespace platform::state {
class Access;
}

// What the Enter and Escape keys of the home page do to the calls.

namespace corvala {

// The first call, trying the current queue (ACD) call before the others in
// the order they were first reported, whose state and type are among the
// allowed ones. Reads the call state without watching it.
std::optional<int> findCallId(platform::state::Access& state, const std::vector<telvox::PjsipInvState>& states,
                              const std::vector<CallType>& types);

// Answers the first ringing incoming call (answer) or hangs up the first
// call that runs; one call at most, nothing when none fits.
void performCallControl(platform::state::Access& state, bool answer);

}  // namespace corvala
