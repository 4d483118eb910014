#pragma once

#include <cstdint>
#include <map>
#include <utility>

#include "platform/scheduler.h"

namespace platform {

// A clock that moves only when a test advances it. Due timers fire in order
// of due time, then of arming; timers armed while firing are honoured within
// the same advance when they fall due before its end.
class VirtualScheduler final : public Scheduler {
public:
    explicit VirtualScheduler(WallClock::time_point start = WallClock::time_point(std::chrono::hours(24 * 365 * 56)));

    WallClock::time_point now() const override { return now_; }

    void advance(Duration by);
    // Fires what is due now (zero-delay timers) without moving the clock.
    void runDue() { advance(Duration::zero()); }
    // The thread was busy for `by`: the clock moves on with nothing firing,
    // then every timer that fell due meanwhile fires once, late, and a
    // periodic one goes on one interval after now, as Qt's timers do.
    void stall(Duration by);
    std::size_t pendingCount() const;

protected:
    void arm(const std::shared_ptr<detail::TimerState>& timer) override;

private:
    using Key = std::pair<WallClock::time_point, std::uint64_t>;
    void schedule(WallClock::time_point due, const std::shared_ptr<detail::TimerState>& timer);

    WallClock::time_point now_;
    std::uint64_t sequence_ = 0;
    std::map<Key, std::shared_ptr<detail::TimerState>> queue_;
};

}  // namespace platform
