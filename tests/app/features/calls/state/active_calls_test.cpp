/*
 * Checks which calls count as active when per-call states and a separate list of ids are combined.
 * The tests write a CallState under an id, put ids in the list, and read or listen to the derived
 * list of calls. Both writes are needed: an id with no live state yields nothing, and neither does
 * a live state whose id is not listed. The scope and the virtual clock come from the shared
 * fixture, so each test starts with fresh state.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/features/calls/state/calls.h"
#include "calls_fixture.h"

namespace corvala {
namespace {

using telvox::PjsipInvState;

std::vector<int> idsOf(const std::vector<CallState>& calls) {
    std::vector<int> ids;
    for (const CallState& call : calls) ids.push_back(call.callId);
    return ids;
}

using ActiveCallsTest = CallsTest;

TEST_F(ActiveCallsTest, AnIdNeverUsedReadsAsTheInitialDisconnectedStateAndIsNotActive) {
    const CallState call = scope_.read(callStateProvider(1'000'003));
    EXPECT_EQ(call, CallState{.callId = 1'000'003});
    EXPECT_EQ(call.state, PjsipInvState::pjsipInvStateDisconnected);
    EXPECT_EQ(call.code, telvox::PjsipStatusCode::pjsipScNull);
    EXPECT_EQ(call.callType, CallType::out);
    EXPECT_EQ(scope_.read(callDetailsProvider(1'000'003)), CallDetails::unknown());

    // Being listed is not enough: the id now passes the list, but its default state is
    // disconnected, so the result stays empty.
    scope_.set(callIdsProvider, {1'000'003});
    EXPECT_TRUE(scope_.read(activeCallsProvider).empty());
}

TEST_F(ActiveCallsTest, KeepTheListOrderAndDropDisconnectedAndNullCalls) {
    const struct {
        int callId;
        PjsipInvState state;
    } calls[] = {
        {40, PjsipInvState::pjsipInvStateConfirmed},  {7, PjsipInvState::pjsipInvStateNull},
        {12, PjsipInvState::pjsipInvStateEarly},      {99, PjsipInvState::pjsipInvStateDisconnected},
        {3, PjsipInvState::pjsipInvStateIncoming},    {8, PjsipInvState::pjsipInvStateCalling},
        {21, PjsipInvState::pjsipInvStateConnecting},
    };
    std::vector<int> ids;
    for (const auto& call : calls) {
        scope_.set(callStateProvider(call.callId), CallState{.callId = call.callId, .state = call.state});
        ids.push_back(call.callId);
    }
    scope_.set(callIdsProvider, ids);
    std::vector<std::vector<int>> seen;
    // Firing immediately puts the list as it stands before the updates into seen as the first
    // entry.
    auto listening = scope_.listen(
        activeCallsProvider, [&](const std::vector<CallState>& active) { seen.push_back(idsOf(active)); },
        platform::state::Fire::immediately);

    scope_.update(callStateProvider(12), [](CallState call) {
        call.state = PjsipInvState::pjsipInvStateDisconnected;
        return call;
    });
    // Hold does not change which calls are active, yet listeners must still be told, because the
    // list carries whole call states. Hence the third entry repeats the ids of the second.
    scope_.update(callStateProvider(40), [](CallState call) {
        call.hold = true;
        return call;
    });

    // From 40, 7, 12, 99, 3, 8, 21 the null call 7 and the disconnected call 99 drop out, then 12
    // once it disconnects.
    const std::vector<std::vector<int>> expected{{40, 12, 3, 8, 21}, {40, 3, 8, 21}, {40, 3, 8, 21}};
    EXPECT_EQ(seen, expected);
    EXPECT_TRUE(scope_.read(activeCallsProvider).front().hold);
}

TEST_F(ActiveCallsTest, FollowTheListOfIds) {
    scope_.set(callStateProvider(5), CallState{.callId = 5, .state = PjsipInvState::pjsipInvStateCalling});
    EXPECT_TRUE(scope_.read(activeCallsProvider).empty());
    scope_.update(callIdsProvider, [](std::vector<int> ids) {
        ids.push_back(5);
        return ids;
    });
    EXPECT_EQ(idsOf(scope_.read(activeCallsProvider)), std::vector<int>{5});
}

}  // namespace
}  // namespace corvala
