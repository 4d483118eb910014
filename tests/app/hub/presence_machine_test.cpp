/*
 * Drives the hub's presence state on a virtual clock and checks the presence, counter and pending
 * timers that each step leaves. The tests act through the hub, or through providers it reacts to,
 * such as do-not-disturb and the signed-in user, and then read its state or the recorded
 * publications, operator states and teardowns. Limits are checked just before they run out and
 * again when they do. Tests about presence sign in first; those on campaigns, panels, diallings
 * and the check lock do without.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "app/features/calls/state/outgoing_call.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/session/window/details_panel.h"
#include "hub_fixture.h"

namespace corvala {
namespace {

using std::chrono::seconds;

AppPresence withWord(const std::string& word) { return AppPresence{.statusText = word}; }

using PresenceMachineTest = HubFixture;

TEST_F(PresenceMachineTest, ALimitedStateCountsDownToItsResultAndAnUnlimitedOneCountsUp) {
    signIn(false);
    hub().readyToRecieveCalls();
    bool actionRan = false;
    // No resulting state is named, so the limit ends in Online. After 1 + 598 seconds one is left
    // and the state still holds; the 600th second changes it and runs the action.
    hub().updatePresence(withWord("op_aftercall"),
                         {.resultingAction = [&] { actionRan = true; }, .stateTimeLimit = 600});
    EXPECT_EQ(state().currentStateSecond, 600);
    advance(seconds(1));
    EXPECT_EQ(state().currentStateSecond, 599);
    advance(seconds(598));
    EXPECT_EQ(word(), "op_aftercall");
    EXPECT_FALSE(actionRan);
    advance(seconds(1));
    EXPECT_EQ(word(), "Online");
    EXPECT_TRUE(actionRan);
    advance(seconds(3));
    EXPECT_EQ(state().currentStateSecond, 3) << "the resulting state counts up from 0";
}

TEST_F(PresenceMachineTest, AChangeReplacesThePreviousLimitAndCounter) {
    signIn(false);
    // Left alone, this limit would move the presence to op_break at second 10. The 20 seconds
    // below run well past that.
    hub().updatePresence(withWord("op_aftercall"), {.resultingState = "op_break", .stateTimeLimit = 10});
    hub().updatePresence(withWord("op_talking"));
    advance(seconds(20));
    EXPECT_EQ(word(), "op_talking") << "the first limit was cancelled";
    EXPECT_EQ(state().currentStateSecond, 20) << "one counter ticks";
    // Had the repeated word been taken as a change, the counter would now start from 5.
    hub().updatePresence(withWord("op_talking"), {.stateTimeLimit = 5});
    EXPECT_EQ(state().currentStateSecond, 20) << "the current word again is ignored entirely";
}

// Each case: who is signed in, ready or not, how the presence was reached,
// and the presence at awaySecs (or a day when that is 0) and just before.
struct AwayCase {
    const char* name;
    int awaySecs;
    bool isOperator;
    bool ready;
    bool dnd;
    const char* before;
    const char* after;
};

TEST_F(PresenceMachineTest, TheAwayTimerMovesOnlyAReadyOnlineUser) {
    const AwayCase cases[] = {
        {"user", 320, false, true, false, "Online", "away"},
        {"operator", 320, true, true, false, "Online", "op_away"},
        {"awaySecs 0 waits a day", 0, false, true, false, "Online", "away"},
        {"busy operator", 320, true, true, true, "busy", "busy"},
        {"operator not ready", 320, true, false, false, "Online", "Online"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh scope, so no timer of the previous one is left. The setting is
        // written before the sign-in.
        scope_.reset();
        setSetting("awaySecs", store::Value(std::int64_t{c.awaySecs}));
        signIn(c.isOperator);
        hub().readyToRecieveCalls(c.ready);
        // Without readiness the case still has to start from Online, so that is set by hand.
        if (!c.ready) hub().updatePresence(preloadedStatuses().front());
        if (c.dnd) scope().set(dndProvider, true);
        const auto wait = seconds(c.awaySecs == 0 ? AppStateNotifier::dayInSeconds : c.awaySecs);
        // Drops what reaching the starting presence sent, so that the check at the end covers the
        // timer alone.
        operatorStates.clear();
        advance(wait - seconds(1));
        EXPECT_EQ(word(), c.before);
        advance(seconds(1));
        EXPECT_EQ(word(), c.after);
        advance(wait * 3);
        EXPECT_EQ(word(), c.after) << "nothing else moves it";
        EXPECT_TRUE(operatorStates.empty()) << "the timer's own write sends no operator state";
        scope().set(dndProvider, false);
    }
}

TEST_F(PresenceMachineTest, DoNotDisturbIsBusyAndBackOnline) {
    signIn(true);
    scope().set(dndProvider, true);
    ASSERT_TRUE(state().appPresence);
    // Compares the whole presence with the fourth preloaded status, not just its word.
    EXPECT_EQ(*state().appPresence, preloadedStatuses()[3]);
    scope().set(dndProvider, false);
    EXPECT_EQ(word(), "Online");
    // The list holds one entry, so neither the sign-in nor the switch to busy sent an operator
    // state.
    EXPECT_EQ(operatorStates, std::vector<std::string>{"101@example.test online"});
}

TEST_F(PresenceMachineTest, PresenceOffLeavesEverythingButTheBookkeeping) {
    setSetting("presence", store::Value(false));
    // With the setting off, readiness is still recorded, but no presence is set or published.
    signIn(false);
    hub().readyToRecieveCalls();
    EXPECT_TRUE(state().readyForCalls);
    EXPECT_FALSE(state().appPresence);
    EXPECT_TRUE(published.empty());
}

TEST_F(PresenceMachineTest, ASecondCampaignIsIgnoredUntilTheFirstFinished) {
    hub().startNewCampaign({.id = 1, .name = "first"});
    hub().startNewCampaign({.id = 2, .name = "second"});
    EXPECT_EQ(state().currentCampaign->name, "first");
    hub().finishCampaign();
    // The ignored campaign was not queued, so it has to be started again once the first has
    // finished.
    hub().startNewCampaign({.id = 2, .name = "second"});
    EXPECT_EQ(state().currentCampaign->name, "second");
}

TEST_F(PresenceMachineTest, RemovingTheCurrentPanelMakesThePreviousOneCurrent) {
    auto& panels = *scope().notifier(webviewIdsProvider(WebviewUrlType::invite));
    const WebviewId first = panels.addWebview("https://a.test/");
    const WebviewId second = panels.addWebview("https://b.test/");
    hub().updateCurrentWebview(second);
    hub().webviewIdRemoved(first);
    EXPECT_EQ(state().currentWebview, second) << "another panel's removal changes nothing";
    hub().webviewIdRemoved(second);
    EXPECT_EQ(state().currentWebview, first);
    hub().webviewIdRemoved(first);
    EXPECT_FALSE(state().currentWebview) << "the first panel has none before it";
}

TEST_F(PresenceMachineTest, TheLastTenDiallingsAreKeptAlsoWithinOneMillisecond) {
    // Called for its effect alone: the hub has to exist before the first dialling is set.
    hub();
    // The clock stands still, so all eleven diallings share one time. The oldest, "0", drops out
    // and "1" to "10" remain in order.
    for (int i = 0; i < 11; ++i) {
        scope().set(outgoingCallDetailsProvider, CallDetails::unknown(std::to_string(i)));
    }
    const auto dialled = scope().read(lastCallDetailsProvider);
    ASSERT_EQ(dialled.size(), 10u);
    EXPECT_EQ(dialled.front().details, CallDetails::unknown("1"));
    EXPECT_EQ(dialled.back().details, CallDetails::unknown("10"));
}

TEST_F(PresenceMachineTest, TheCheckLockHoldsForASecondFromTheLastLock) {
    hub().createCheckLock();
    advance(std::chrono::milliseconds(600));
    // The second lock starts the second anew at 600 ms, so it holds at 1599 ms and ends at 1600
    // ms.
    hub().createCheckLock();
    advance(std::chrono::milliseconds(999));
    EXPECT_TRUE(state().stateCheckLock);
    advance(std::chrono::milliseconds(1));
    EXPECT_FALSE(state().stateCheckLock);
    EXPECT_EQ(clock.pendingCount(), 0u) << "the first lock's timer went with it";
}

TEST_F(PresenceMachineTest, SignOutStopsEveryTimerAndTheNextSignInStartsClean) {
    signIn(true);
    hub().readyToRecieveCalls();
    hub().startNewCampaign({.id = 4, .name = "renewals"});
    hub().createCheckLock();
    hub().updatePresence(withWord("op_aftercall"), {.stateTimeLimit = 600});
    // Only the difference counts, as the sign-in may have caused teardowns of its own.
    const int teardownsBefore = teardowns;
    scope().set(authorizationDataProvider, nullptr);
    EXPECT_EQ(clock.pendingCount(), 0u);
    // Equal to a newly made state, so the campaign, the lock and the counter are gone as well.
    EXPECT_EQ(state(), AppState{});
    EXPECT_EQ(teardowns, teardownsBefore + 1);
    EXPECT_TRUE(scope().read(isDetailsPanelHidden));

    published.clear();
    signIn(false);
    hub().readyToRecieveCalls();
    ASSERT_EQ(published.size(), 1u) << "the new registration hears the presence";
    EXPECT_EQ(published[0].note, "Online");
    EXPECT_EQ(state().currentStateSecond, 0);
}

}  // namespace
}  // namespace corvala
