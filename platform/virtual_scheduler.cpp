#include "platform/virtual_scheduler.h"

#include <algorithm>

namespace platform {

VirtualScheduler::VirtualScheduler(WallClock::time_point start) : now_(start) {}

void VirtualScheduler::arm(const std::shared_ptr<detail::TimerState>& timer) {
    ++armed_;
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
        if (timer->repeating && !timer->cancelled) schedule(due + timer->interval, timer);
    }
    now_ = target;
}

std::size_t VirtualScheduler::pendingCount() const {
    return static_cast<std::size_t>(
        std::count_if(queue_.begin(), queue_.end(), [](const auto& entry) { return !entry.second->cancelled; }));
}

}  // namespace platform
