// Which tones the calls ask for and which flags they set, from the per-call
// state the call rules wrote.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/calls/state/calls.h"
#include "app/services/sip/call_sounds.h"
#include "platform/state/state.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;

// What a case varies for one call; the id is given by its place in the list.
struct Call {
    CallType type;
    telvox::PjsipInvState state;
    bool forTransfer = false;
};

// ringBackPlaying is an input, telling whether the beeps are sounding at that moment, while
// expected holds what should sound next. Flags not named in expected are false.
struct Case {
    std::string rule;
    std::vector<Call> calls;
    bool ringBackPlaying;
    CallSounds expected;
};

TEST(CallSounds, FollowTheCallsInTheOrderTheyCame) {
    const auto out = CallType::out;
    const auto inc = CallType::inc;
    // Calling asks for ring-back by itself; early only keeps it. So one early outgoing call gives
    // ring-back when ringBackPlaying is true and silence when it is false. In the case of two
    // outgoing calls it is false, so the ring-back comes from the first call and the early one
    // after it must not cancel it. Incoming calls ring in each state before confirmed, whatever
    // the beeps do.
    const std::vector<Case> cases = {
        {"no call: silence", {}, true, {}},
        {"an outgoing call being placed rings back", {{out, pjsipInvStateCalling}}, false, {.ringBack = true}},
        {"its early state keeps the beeps that play", {{out, pjsipInvStateEarly}}, true, {.ringBack = true}},
        {"but does not start them again once its media was active", {{out, pjsipInvStateEarly}}, false, {}},
        {"a call placed for a transfer never rings back", {{out, pjsipInvStateCalling, true}}, false, {}},
        {"a call asking for ring-back lets a later early one keep it",
         {{out, pjsipInvStateCalling}, {out, pjsipInvStateEarly}},
         false,
         {.ringBack = true}},
        {"connecting ends the ring-back", {{out, pjsipInvStateConnecting}}, true, {}},
        {"an incoming call rings while it is offered", {{inc, pjsipInvStateIncoming}}, false, {.oneIncoming = true}},
        {"and while it is early", {{inc, pjsipInvStateEarly}}, false, {.oneIncoming = true}},
        {"and until it is confirmed", {{inc, pjsipInvStateConnecting}}, false, {.oneIncoming = true}},
        {"a confirmed call is active and rings no more", {{inc, pjsipInvStateConfirmed}}, false, {.oneActive = true}},
        {"a second call rings beside an active one",
         {{out, pjsipInvStateConfirmed}, {inc, pjsipInvStateIncoming}},
         false,
         {.oneIncoming = true, .oneActive = true}},
        {"ended and never used ids count for nothing",
         {{inc, pjsipInvStateDisconnected}, {out, pjsipInvStateNull}},
         true,
         {}},
    };
    for (const Case& each : cases) {
        // A fresh scope for each case, because the ids start at 10 again and would otherwise meet
        // the states of the case before.
        platform::state::Scope scope;
        std::vector<int> ids;
        for (const Call& call : each.calls) {
            // The first call gets 10, the second 11: distinct ids that rise in the order in which
            // the calls are listed.
            const int id = 10 + static_cast<int>(ids.size());
            ids.push_back(id);
            scope.set(callStateProvider(id), CallState{.callId = id, .callType = call.type, .state = call.state});
            // Starts from unknown details, so the transfer mark is the one detail that differs
            // between calls.
            CallDetails details = CallDetails::unknown();
            details.forTransfer = call.forTransfer;
            scope.set(callDetailsProvider(id), details);
        }
        // The list holds the ids in the order of the case, the same order in which the hub appends
        // them as calls arrive.
        scope.set(callIdsProvider, ids);
        EXPECT_EQ(callSoundsOf(scope, each.ringBackPlaying), each.expected) << each.rule;
    }
}

}  // namespace
}  // namespace corvala
