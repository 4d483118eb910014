#pragma once

#include "platform/scheduler.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// Counts a confirmed call's talk time into its CallState, once a second on
// the Scheduler. Each tick writes the talk time the call had when the timer
// started plus the whole seconds since, read from the Scheduler's clock, so a
// late tick (a busy main thread) never makes the shown time fall behind. The
// first tick that finds the call in another state than CONFIRMED (held calls
// are still confirmed) stops the timer. Its state tells whether it runs.
//
// The call rules start a call's timer afresh when the call is confirmed,
// with refresh(talkTimerProvider(id)), and stop it when the call ends, with
// notifier(talkTimerProvider(id))->cancel(). Reading the member starts it.
class TalkTimer : public platform::state::Notifier<bool> {
public:
    TalkTimer(platform::state::Ref& ref, int callId);

    void cancel();

private:
    void tick();

    int callId_;
    int talkTimeAtStart_;
    platform::WallClock::time_point start_;
    platform::TimerHandle timer_;
};

inline const auto talkTimerProvider = platform::state::notifierFamily<int, TalkTimer>({.name = "talkTimerProvider"});

}  // namespace corvala
