// Which call the Enter and Escape keys answer or hang up: the current queue
// call first, then the calls in the order they were first reported.
#include "app/shell/startup/call_keys.h"

#include <gtest/gtest.h>

#include "app/features/calls/state/calls.h"
#include "app/hub/app_state_notifier.h"
#include "tests/support/main_instance.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;

// The order of these entries in a case is the order in which the calls were reported.
struct ListedCall {
    int id;
    telvox::PjsipInvState state;
    CallType type;
};

TEST(CallKeys, TheQueueCallComesFirstAndOneCallAtMostIsTouched) {
    struct Case {
        const char* name;
        std::vector<ListedCall> calls;
        std::optional<int> acdCall;
        // True stands for the Enter key, which answers; false for Escape, which hangs up.
        bool answer;
        // The complete list of expected control calls; an empty one means that no call may be
        // touched.
        std::vector<std::string> journal;
    };
    // Answering needs an early incoming call, so connecting and outgoing calls are passed over.
    // Hanging up also takes connecting and confirmed calls. In the case with queue call 4, that id
    // has no entry in the list, so the choice falls to call 1, the first listed.
    const Case cases[] = {
        {"the queue call is answered first",
         {{1, pjsipInvStateEarly, CallType::inc}, {2, pjsipInvStateEarly, CallType::inc}}, 2, true, {"answerCall(2)"}},
        {"without one, the first reported",
         {{1, pjsipInvStateEarly, CallType::inc}, {2, pjsipInvStateEarly, CallType::inc}}, std::nullopt, true,
         {"answerCall(1)"}},
        {"a queue call that ended is skipped",
         {{1, pjsipInvStateEarly, CallType::inc}, {2, pjsipInvStateDisconnected, CallType::inc}}, 2, true,
         {"answerCall(1)"}},
        {"a queue call missing from the list is tried first",
         {{1, pjsipInvStateConfirmed, CallType::out}, {3, pjsipInvStateEarly, CallType::inc}}, 4, false,
         {"hangupCall(1)"}},
        {"no calls", {}, std::nullopt, false, {}},
        {"Escape takes the queue call before an earlier conversation",
         {{1, pjsipInvStateConfirmed, CallType::out}, {2, pjsipInvStateEarly, CallType::inc}}, 2, false,
         {"hangupCall(2)"}},
        {"a connecting call is hung up", {{1, pjsipInvStateConnecting, CallType::out}}, std::nullopt, false,
         {"hangupCall(1)"}},
        {"a connecting call is not answered", {{1, pjsipInvStateConnecting, CallType::out}}, std::nullopt, true, {}},
        {"an early outgoing call is not answered", {{1, pjsipInvStateEarly, CallType::out}}, std::nullopt, true, {}},
        {"a null call is never chosen", {{1, pjsipInvStateNull, CallType::inc}}, std::nullopt, false, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, so no call state or queue call carries over to the next.
        test_support::MainInstance main;
        test_support::ScreenFixture screen(test_support::SignedIn::callOperator);
        auto& scope = screen.scope();
        std::vector<int> ids;
        for (const auto& call : c.calls) {
            ids.push_back(call.id);
            // The states are stored before the ids are published, so the list does not name a call
            // whose state is still unset.
            scope.set(callStateProvider(call.id),
                      CallState{.callId = call.id, .callType = call.type, .state = call.state});
        }
        scope.set(callIdsProvider, ids);
        scope.notifier(appStateControllerProvider)->setCurrentAcdCall(c.acdCall);
        // Drops whatever the setup recorded, so the journal holds just what the key press causes.
        screen.calls.calls.clear();
        performCallControl(scope, c.answer);
        // Comparing the whole journal also catches a second call being touched. With calls 1 and 2
        // both ringing and 2 the queue call, Enter must leave "answerCall(2)" and nothing for call
        // 1.
        EXPECT_EQ(screen.calls.calls, c.journal);
    }
}

}  // namespace
}  // namespace corvala
