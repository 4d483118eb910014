#pragma once

#include <chrono>
#include <coroutine>
#include <functional>
#include <limits>
#include <memory>

namespace platform {

using Duration = std::chrono::milliseconds;
using WallClock = std::chrono::system_clock;

namespace detail {
struct TimerState;
}

// Owner of one armed timer. Destroying or cancelling it stops the timer;
// detach() lets it run on without an owner (fire-and-forget one-shots).
class [[nodiscard]] TimerHandle {
public:
    TimerHandle() = default;
    explicit TimerHandle(std::shared_ptr<detail::TimerState> state);
    TimerHandle(TimerHandle&& other) noexcept;
    TimerHandle& operator=(TimerHandle&& other) noexcept;
    TimerHandle(const TimerHandle&) = delete;
    TimerHandle& operator=(const TimerHandle&) = delete;
    ~TimerHandle();

    void cancel();
    void detach();
    bool isActive() const;

private:
    std::shared_ptr<detail::TimerState> state_;
};

// Every timer of the app goes through a Scheduler so that tests can run long
// timers (minutes of away time, token renewals) on a virtual clock.
class Scheduler {
public:
    virtual ~Scheduler();

    // The longest wait a timer keeps (24.8 days, what Qt's timers count in an
    // int of milliseconds); a longer one, which a peer can ask for (an
    // INVITE's X-AutobreakTime in seconds), waits this long instead of
    // wrapping round to a moment from now.
    static constexpr Duration longestDelay{std::numeric_limits<int>::max()};

    virtual WallClock::time_point now() const = 0;

    TimerHandle singleShot(Duration delay, std::function<void()> action);
    TimerHandle periodic(Duration interval, std::function<void()> action);

    struct SleepAwaiter {
        Scheduler& scheduler;
        Duration delay;
        TimerHandle timer;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept {}
    };
    // co_await scheduler.sleep(2s); destroying the waiting coroutine cancels the timer.
    SleepAwaiter sleep(Duration delay) { return SleepAwaiter{*this, delay, {}}; }

protected:
    virtual void arm(const std::shared_ptr<detail::TimerState>& timer) = 0;
};

// The scheduler the app uses: QTimer-backed unless a test installed another.
Scheduler& scheduler();

// Installs a scheduler for the lifetime of this object (tests install a VirtualScheduler).
class ScopedScheduler {
public:
    explicit ScopedScheduler(Scheduler& replacement);
    ~ScopedScheduler();
    ScopedScheduler(const ScopedScheduler&) = delete;
    ScopedScheduler& operator=(const ScopedScheduler&) = delete;

private:
    Scheduler* previous_;
};

namespace detail {
struct TimerState {
    Duration interval{};
    bool repeating = false;
    bool cancelled = false;
    bool fired = false;
    std::function<void()> action;
    std::function<void()> disarm;  // set by the scheduler that armed the timer

    bool active() const { return !cancelled && !(fired && !repeating); }
    void fire();
};
}  // namespace detail

}  // namespace platform
