/*
 * Each tick rereads the call's record and either writes the recomputed talk time into it or, once
 * the call is no longer confirmed, stops the timer.
 */
#include "app/features/calls/state/talk_timer.h"

#include <chrono>

#include "app/features/calls/state/calls.h"

namespace corvala {

TalkTimer::TalkTimer(platform::state::Ref& ref, int callId)
    : Notifier(ref, true),
      callId_(callId),
      talkTimeAtStart_(ref.read(callStateProvider(callId)).talkTime),
      // Read before the timer is armed, so that no tick comes less than a
      // whole second after it.
      start_(platform::scheduler().now()),
      timer_(platform::scheduler().periodic(std::chrono::seconds(1), [this] { tick(); })) {}

void TalkTimer::cancel() {
    timer_.cancel();
    setState(false);
}

void TalkTimer::tick() {
    CallState call = ref().read(callStateProvider(callId_));
    if (call.state != telvox::PjsipInvState::pjsipInvStateConfirmed) {
        cancel();
        return;
    }
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(platform::scheduler().now() - start_);
    // Started at talk time 10, a tick 3.4 seconds later writes 13, even if the ticks between never
    // ran.
    const int talkTime = talkTimeAtStart_ + static_cast<int>(elapsed.count());
    // A tick within the same whole second has nothing new to write.
    if (talkTime == call.talkTime) return;
    call.talkTime = talkTime;
    ref().set(callStateProvider(callId_), std::move(call));
}

}  // namespace corvala
