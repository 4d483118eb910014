/*
 * Folds the calls, in list order, into three flags that only go from false to true, so one
 * matching call is enough and an empty list leaves all three false.
 */
#include "app/services/sip/call_sounds.h"

#include "app/features/calls/state/calls.h"

namespace corvala {

CallSounds callSoundsOf(platform::state::Access& state, bool ringBackPlaying) {
    using enum telvox::PjsipInvState;
    CallSounds sounds;
    for (int callId : state.read(callIdsProvider)) {
        const CallState call = state.read(callStateProvider(callId));
        if (call.state == pjsipInvStateConfirmed) sounds.oneActive = true;
        // With ringBackPlaying false, an outgoing EARLY call listed after a CALLING one asks for
        // ring-back; listed before it, it does not.
        const bool ringsOut = call.state == pjsipInvStateCalling ||
                              (call.state == pjsipInvStateEarly && (ringBackPlaying || sounds.ringBack));
        if (call.callType == CallType::out && ringsOut && !state.read(callDetailsProvider(callId)).forTransfer) {
            sounds.ringBack = true;
        }
        const bool ringsIn = call.state == pjsipInvStateIncoming || call.state == pjsipInvStateEarly ||
                             call.state == pjsipInvStateConnecting;
        if (call.callType == CallType::inc && ringsIn) sounds.oneIncoming = true;
    }
    return sounds;
}

}  // namespace corvala
