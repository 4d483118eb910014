/*
 * Tests the per-call timer that counts talk time and writes it into the call's state. A test sets
 * the call's state, starts the timer by refreshing its provider and then moves the virtual clock.
 * The timer looks at the call's state at each tick, so a change of state takes effect at the next
 * tick and not at once. Starting is explicit: a return to the confirmed state does not set a
 * stopped timer going again.
 */
#include "app/features/calls/state/talk_timer.h"

#include <gtest/gtest.h>

#include <chrono>

#include "app/features/calls/state/calls.h"
#include "calls_fixture.h"

namespace corvala {
namespace {

using namespace std::chrono_literals;
using telvox::PjsipInvState;

constexpr int callId = 17;

class TalkTimerTest : public CallsTest {
protected:
    // Replaces the whole call state, so hold and talk time start afresh; change() below edits the
    // state alone and keeps the time counted so far.
    void setCall(PjsipInvState state, int talkTime = 0) {
        scope_.set(callStateProvider(callId), CallState{.callId = callId, .talkTime = talkTime, .state = state});
    }
    void change(PjsipInvState state) {
        scope_.update(callStateProvider(callId), [state](CallState call) {
            call.state = state;
            return call;
        });
    }
    // What the call rules do when the call is confirmed.
    void startTimer() { scope_.refresh(talkTimerProvider(callId)); }
    int talkTime() { return scope_.read(callStateProvider(callId)).talkTime; }
    // The timer provider's own value tells whether it is ticking; the time is kept in the call's
    // state instead.
    bool running() { return scope_.read(talkTimerProvider(callId)); }
};

TEST_F(TalkTimerTest, CountsWholeSecondsWhileConfirmedAndOnHold) {
    setCall(PjsipInvState::pjsipInvStateConfirmed);
    startTimer();
    clock_.advance(999ms);
    EXPECT_EQ(talkTime(), 0);
    // Brings the total to exactly 3000 ms, the moment of the third tick.
    clock_.advance(2001ms);
    EXPECT_EQ(talkTime(), 3);
    scope_.update(callStateProvider(callId), [](CallState call) {
        call.hold = true;
        return call;
    });
    clock_.advance(2s);
    EXPECT_EQ(talkTime(), 5);
    EXPECT_TRUE(running());
}

TEST_F(TalkTimerTest, StopsItselfAtTheFirstTickInAnyOtherState) {
    for (PjsipInvState state : {PjsipInvState::pjsipInvStateNull, PjsipInvState::pjsipInvStateCalling,
                                PjsipInvState::pjsipInvStateIncoming, PjsipInvState::pjsipInvStateEarly,
                                PjsipInvState::pjsipInvStateConnecting, PjsipInvState::pjsipInvStateDisconnected}) {
        SCOPED_TRACE(platform::enumName(state));
        // Puts the talk time back to 0, so the states in the loop do not build on each other.
        setCall(PjsipInvState::pjsipInvStateConfirmed);
        startTimer();
        clock_.advance(2s);
        change(state);
        clock_.advance(1s);
        EXPECT_FALSE(running());
        // Nothing may stay scheduled, otherwise finished calls would go on waking the clock.
        EXPECT_EQ(clock_.pendingCount(), 0u);
        change(PjsipInvState::pjsipInvStateConfirmed);
        // Five more seconds as a confirmed call add nothing: the time stays at the 2 counted
        // before the stop.
        clock_.advance(5s);
        EXPECT_EQ(talkTime(), 2);
    }
}

TEST_F(TalkTimerTest, ALateTickShowsTheTimeSinceTheCallWasConfirmed) {
    setCall(PjsipInvState::pjsipInvStateConfirmed);
    startTimer();
    clock_.advance(2s);
    clock_.stall(3500ms);  // the ticks at 3 s, 4 s and 5 s come as one, at 5.5 s
    EXPECT_EQ(talkTime(), 5);
    // Now at 6.5 s, which shows as 6. The late tick must not shift the count by the half second or
    // add the missed ticks again.
    clock_.advance(1s);
    EXPECT_EQ(talkTime(), 6);
}

TEST_F(TalkTimerTest, TheCallRulesStopItAndAFreshStartGoesOnFromTheShownTime) {
    setCall(PjsipInvState::pjsipInvStateConfirmed, 40);
    startTimer();
    clock_.advance(2s);
    scope_.notifier(talkTimerProvider(callId))->cancel();
    clock_.advance(3s);
    EXPECT_EQ(talkTime(), 42);
    EXPECT_FALSE(running());

    // The new run counts from the 42 in the call's state. The 3 seconds spent stopped are left
    // out, so the next second gives 43, not 46.
    startTimer();
    EXPECT_TRUE(running());
    clock_.advance(1s);
    EXPECT_EQ(talkTime(), 43);
}

}  // namespace
}  // namespace corvala
