/*
 * Implements timers on top of arm, which a concrete scheduler supplies. A TimerState is shared
 * between the handle and the scheduler: cancelling goes through the handle, firing through the
 * state. scheduler() picks the current scheduler, which ScopedScheduler swaps.
 */
#include "platform/scheduler.h"

#include <algorithm>

#include "platform/core/guarded.h"
#include "platform/qt_scheduler.h"

namespace platform {

namespace {
Scheduler* currentScheduler = nullptr;
}

TimerHandle::TimerHandle(std::shared_ptr<detail::TimerState> state) : state_(std::move(state)) {}

TimerHandle::TimerHandle(TimerHandle&& other) noexcept : state_(std::move(other.state_)) {}

TimerHandle& TimerHandle::operator=(TimerHandle&& other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

TimerHandle::~TimerHandle() { cancel(); }

void TimerHandle::cancel() {
    if (!state_) return;
    // Emptied before disarm runs, so a nested or repeated cancel finds nothing to do.
    auto state = std::move(state_);
    if (state->cancelled) return;
    state->cancelled = true;
    if (state->disarm) state->disarm();
}

void TimerHandle::detach() { state_.reset(); }

bool TimerHandle::isActive() const { return state_ && state_->active(); }

void detail::TimerState::fire() {
    if (!active()) return;
    // Set before the action runs: a one-shot already counts as inactive inside its own action,
    // while a repeating timer stays active.
    fired = true;
    // Copy first: the action may cancel this timer and drop the last owner of the state.
    auto run = action;
    guarded(run);
}

Scheduler::~Scheduler() = default;

TimerHandle Scheduler::singleShot(Duration delay, std::function<void()> action) {
    auto state = std::make_shared<detail::TimerState>();
    state->interval = std::clamp(delay, Duration::zero(), Scheduler::longestDelay);
    state->action = std::move(action);
    arm(state);
    return TimerHandle(state);
}

TimerHandle Scheduler::periodic(Duration interval, std::function<void()> action) {
    auto state = std::make_shared<detail::TimerState>();
    // At least 1 ms, unlike singleShot, which accepts zero and raises negative delays to it.
    state->interval = std::clamp(interval, Duration(1), Scheduler::longestDelay);
    state->repeating = true;
    state->action = std::move(action);
    arm(state);
    return TimerHandle(state);
}

void Scheduler::SleepAwaiter::await_suspend(std::coroutine_handle<> waiting) {
    // The handle lives in the awaiter, inside the coroutine's frame, so destroying the frame
    // cancels the wakeup.
    timer = scheduler.singleShot(delay, [waiting] { waiting.resume(); });
}

Scheduler& scheduler() {
    if (!currentScheduler) {
        static QtScheduler qtScheduler;
        currentScheduler = &qtScheduler;
    }
    return *currentScheduler;
}

// Calling scheduler() creates the default one if needed, so previous_ is never null. Nested
// replacements must end in reverse order.
ScopedScheduler::ScopedScheduler(Scheduler& replacement) : previous_(&scheduler()) {
    currentScheduler = &replacement;
}

ScopedScheduler::~ScopedScheduler() { currentScheduler = previous_; }

}  // namespace platform
