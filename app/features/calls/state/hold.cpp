/*
 * Maps the engine's audio status to held, not held or undecided, and writes the call's record only
 * when a decided value differs from its flag.
 */
#include "app/features/calls/state/hold.h"

#include <optional>
#include <string>

#include "app/core/logging/app_log.h"
#include "app/features/calls/state/calls.h"

namespace corvala {
namespace {

using enum telvox::PjsuaCallMediaStatus;

std::optional<bool> heldBy(telvox::PjsuaCallMediaStatus audio) {
    switch (audio) {
        case pjsuaCallMediaLocalHold:
            return true;
        case pjsuaCallMediaActive:
        case pjsuaCallMediaNone:
            return false;
        // Undecided, as for a hold by the far end: the caller then leaves the flag as it is.
        default:
            return std::nullopt;
    }
}

}  // namespace

void followReportedHold(platform::state::Access& state, int callId, telvox::PjsuaCallMediaStatus audio) {
    const std::optional<bool> held = heldBy(audio);
    auto record = state.read(callStateProvider(callId));
    // The disconnected check keeps a late report from marking an ended call's reset record as
    // held.
    if (!held || record.hold == *held || record.state == telvox::PjsipInvState::pjsipInvStateDisconnected) return;
    logging::appLog().info("call " + std::to_string(callId) + (*held ? " is" : " is not") +
                           " on hold, as the engine reports its audio");
    record.hold = *held;
    state.set(callStateProvider(callId), record);
}

}  // namespace corvala
