/*
 * Chooses one call from the call state and answers it or hangs it up through the call control
 * port. performCallControl sets the allowed states and types, findCallId does the search, and the
 * first match wins.
 */
#include "app/shell/startup/call_keys.h"

#include <algorithm>

#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/calls.h"
#include "app/hub/app_state_notifier.h"
#include "platform/state/access.h"

namespace corvala {

using telvox::PjsipInvState;

std::optional<int> findCallId(platform::state::Access& state, const std::vector<PjsipInvState>& states,
                              const std::vector<CallType>& types) {
    // A copy, since the order is changed below for this search alone.
    std::vector<int> ids = state.read(callIdsProvider);
    if (const auto acdCall = state.read(appStateControllerProvider).currentAcdCall) {
        // With ids 3, 5, 7 and queue call 7 the order becomes 7, 3, 5. Erasing first keeps the
        // call from being listed twice; a queue call missing from the ids is still tried first.
        if (const auto found = std::find(ids.begin(), ids.end(), *acdCall); found != ids.end()) ids.erase(found);
        ids.insert(ids.begin(), *acdCall);
    }
    for (const int id : ids) {
        const CallState& call = state.read(callStateProvider(id));
        if (std::ranges::find(states, call.state) != states.end() &&
            std::ranges::find(types, call.callType) != types.end()) {
            return id;
        }
    }
    return std::nullopt;
}

void performCallControl(platform::state::Access& state, bool answer) {
    const auto port = state.read(callControlPortProvider);
    if (answer) {
        if (const auto id = findCallId(state, {PjsipInvState::pjsipInvStateEarly}, {CallType::inc})) {
            port->answerCall(*id);
        }
        // Without a ringing call the answer key does nothing; it must not reach the hangup below.
        return;
    }
    const auto id = findCallId(state,
                               {PjsipInvState::pjsipInvStateEarly, PjsipInvState::pjsipInvStateCalling,
                                PjsipInvState::pjsipInvStateConnecting, PjsipInvState::pjsipInvStateConfirmed,
                                PjsipInvState::pjsipInvStateIncoming},
                               {CallType::all, CallType::inc, CallType::out, CallType::missing});
    if (id) port->hangupCall(*id);
}

}  // namespace corvala
