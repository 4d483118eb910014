/*
 * Simulates time with a queue sorted by due time and a running number, so equal due times keep
 * their arming order. advance() steps the clock to a timer's due time before firing it, while
 * stall() jumps first and fires the late ones afterwards. Both take entries off the queue before
 * firing, so callbacks may arm timers.
 */
#include "platform/virtual_scheduler.h"

#include <algorithm>
#include <vector>

namespace platform {

VirtualScheduler::VirtualScheduler(WallClock::time_point start) : now_(start) {}

void VirtualScheduler::arm(const std::shared_ptr<detail::TimerState>& timer) {
    schedule(now_ + timer->interval, timer);
}

void VirtualScheduler::schedule(WallClock::time_point due, const std::shared_ptr<detail::TimerState>& timer) {
    queue_.emplace(Key{due, sequence_++}, timer);
}

void VirtualScheduler::advance(Duration by) {
    const auto target = now_ + std::max(by, Duration::zero());
    while (!queue_.empty()) {
        auto first = queue_.begin();
        if (first->first.first > target) break;
        auto [due, timer] = std::pair{first->first.first, first->second};
        queue_.erase(first);
        if (timer->cancelled) continue;
        now_ = due;
        timer->fire();
        // Counts from the due time: a 10 ms timer armed at 0 and advanced by 35 fires at 10, 20
        // and 30, then waits for 40.
        if (timer->repeating && !timer->cancelled) schedule(due + timer->interval, timer);
    }
    now_ = target;
}

void VirtualScheduler::stall(Duration by) {
    now_ += std::max(by, Duration::zero());
    std::vector<std::shared_ptr<detail::TimerState>> late;
    while (!queue_.empty() && queue_.begin()->first.first <= now_) {
        late.push_back(std::move(queue_.begin()->second));
        queue_.erase(queue_.begin());
    }
    for (const auto& timer : late) {
        if (timer->cancelled) continue;
        timer->fire();
        // Counts from the moved clock: the same timer stalled for 35 fires once and is next due at
        // 45.
        if (timer->repeating && !timer->cancelled) schedule(now_ + timer->interval, timer);
    }
    runDue();
}

// Cancelled timers stay queued until due, so they are left out here.
std::size_t VirtualScheduler::pendingCount() const {
    return static_cast<std::size_t>(
        std::count_if(queue_.begin(), queue_.end(), [](const auto& entry) { return !entry.second->cancelled; }));
}

}  // namespace platform
