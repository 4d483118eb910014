/*
 * Checks the timer rules on two schedulers. VirtualScheduler moves when a test calls advance or
 * stall, so exact firing times and their order can be compared; QtScheduler runs on a real event
 * loop, so its tests make looser claims. A timer lives as long as its TimerHandle unless it is
 * detached, which is why the tests hold handles they do not otherwise use.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <string>
#include <vector>

#include "platform/qt_scheduler.h"
#include "platform/virtual_scheduler.h"

using namespace std::chrono_literals;
using platform::Duration;
using platform::VirtualScheduler;

namespace {

// Notes each firing with the virtual milliseconds since the recorder was made, so it has to be
// created before the clock is moved.
struct Recorder {
    explicit Recorder(VirtualScheduler& clock) : clock(clock), start(clock.now()) {}
    VirtualScheduler& clock;
    platform::WallClock::time_point start;
    std::vector<std::pair<std::string, long long>> fired;
    void mark(const std::string& name) {
        fired.emplace_back(name, std::chrono::duration_cast<Duration>(clock.now() - start).count());
    }
};

}  // namespace

TEST(VirtualScheduler, OneShotsFireAtTheirTimesInOrder) {
    VirtualScheduler clock;
    Recorder log(clock);
    auto late = clock.singleShot(300ms, [&] { log.mark("late"); });
    auto early = clock.singleShot(100ms, [&] { log.mark("early"); });
    auto tie = clock.singleShot(100ms, [&] { log.mark("tie"); });

    clock.advance(99ms);
    EXPECT_TRUE(log.fired.empty());
    clock.advance(1s);
    // The second advance runs from 99 to 1099 ms, yet each action sees the clock at its own due
    // time. Timers due together fire in the order they were armed, so "early" comes before "tie".
    const decltype(log.fired) expected{{"early", 100}, {"tie", 100}, {"late", 300}};
    EXPECT_EQ(log.fired, expected);
    EXPECT_FALSE(early.isActive());
    EXPECT_EQ(clock.pendingCount(), 0u);
}

TEST(VirtualScheduler, PeriodicTimerRepeatsUntilCancelled) {
    VirtualScheduler clock;
    Recorder log(clock);
    auto tick = clock.periodic(1s, [&] { log.mark("tick"); });
    // Ticks fall at 1000, 2000 and 3000 ms; the next would be due at 4000.
    clock.advance(3500ms);
    ASSERT_EQ(log.fired.size(), 3u);
    EXPECT_EQ(log.fired.back().second, 3000);
    tick.cancel();
    clock.advance(10s);
    EXPECT_EQ(log.fired.size(), 3u);
}

TEST(VirtualScheduler, CancelledAndDroppedTimersNeverFire) {
    VirtualScheduler clock;
    int fired = 0;
    auto cancelled = clock.singleShot(10ms, [&] { ++fired; });
    cancelled.cancel();
    { auto dropped = clock.singleShot(10ms, [&] { ++fired; }); }
    // A timer cancelled by an earlier one due at the same time.
    platform::TimerHandle victim;
    // Armed before the victim, so it runs first at 20 ms. The cancel must still count although the
    // victim is already due at that same instant.
    auto killer = clock.singleShot(20ms, [&] { victim.cancel(); });
    victim = clock.singleShot(20ms, [&] { ++fired; });
    clock.advance(1min);
    EXPECT_EQ(fired, 0);
}

TEST(VirtualScheduler, TimerArmedWhileFiringIsHonouredInTheSameAdvance) {
    VirtualScheduler clock;
    Recorder log(clock);
    // Held outside the callback: a handle local to it would be dropped on return and cancel the
    // inner timer.
    platform::TimerHandle inner;
    auto outer = clock.singleShot(100ms, [&] {
        log.mark("outer");
        inner = clock.singleShot(50ms, [&] { log.mark("inner"); });
    });
    auto between = clock.singleShot(120ms, [&] { log.mark("between"); });
    // The inner timer is armed at 100 ms for 150 ms, so it has to be sorted in behind "between" at
    // 120 ms while the advance is under way.
    clock.advance(200ms);
    const decltype(log.fired) expected{{"outer", 100}, {"between", 120}, {"inner", 150}};
    EXPECT_EQ(log.fired, expected);
}

TEST(VirtualScheduler, PeriodicTimerCanCancelItselfAndDetachedOneShotsStillFire) {
    VirtualScheduler clock;
    int ticks = 0;
    platform::TimerHandle tick;
    tick = clock.periodic(1s, [&] {
        // Cancels the timer from within its own callback, which must neither break the running
        // call nor let a third tick follow.
        if (++ticks == 2) tick.cancel();
    });
    int detached = 0;
    // Without detach() the temporary handle would be destroyed at the end of this statement and
    // take the timer with it.
    clock.singleShot(5s, [&] { ++detached; }).detach();
    clock.advance(10s);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(detached, 1);
}

TEST(VirtualScheduler, StallFiresOverdueTimersOnceAndPeriodicOnesGoOnFromNow) {
    VirtualScheduler clock;
    Recorder log(clock);
    auto tick = clock.periodic(1s, [&] { log.mark("tick"); });
    auto shot = clock.singleShot(1500ms, [&] { log.mark("shot"); });
    auto after = clock.singleShot(5s, [&] { log.mark("after"); });
    // The clock jumps to 3500 ms before any timer runs. The tick missed at 1000, 2000 and 3000
    // fires once, then the shot due at 1500. The period restarts from 3500, which gives 4500, and
    // the advance ends at 5000, just as "after" is due.
    clock.stall(3500ms);
    clock.advance(1500ms);
    const decltype(log.fired) expected{{"tick", 3500}, {"shot", 3500}, {"tick", 4500}, {"after", 5000}};
    EXPECT_EQ(log.fired, expected);
}

TEST(VirtualScheduler, ThrowingActionIsReportedAndLaterTimersStillRun) {
    VirtualScheduler clock;
    bool later = false;
    // The exception must not leave advance(): if it did, the timer at 2 ms would not run and the
    // test itself would fail.
    auto bad = clock.singleShot(1ms, [] { throw std::runtime_error("boom"); });
    auto good = clock.singleShot(2ms, [&] { later = true; });
    clock.advance(5ms);
    EXPECT_TRUE(later);
}

TEST(QtScheduler, RunsOneShotAndPeriodicTimersOnTheEventLoop) {
    platform::QtScheduler scheduler;
    int ticks = 0;
    bool shot = false;
    QEventLoop loop;
    auto tick = scheduler.periodic(5ms, [&] { ++ticks; });
    auto once = scheduler.singleShot(30ms, [&] {
        shot = true;
        loop.quit();
    });
    QTimer::singleShot(5s, &loop, &QEventLoop::quit);  // safety net only
    loop.exec();
    EXPECT_TRUE(shot);
    // Real time is not exact, so one tick is enough, although 5 ms fits several times into 30 ms.
    EXPECT_GE(ticks, 1);
    tick.cancel();
    const int stopped = ticks;
    QCoreApplication::processEvents();
    EXPECT_EQ(ticks, stopped);
}

// A peer names waits in seconds (an INVITE's X-AutobreakTime); one longer
// than Qt's timers count must not wrap round to a moment from now.
TEST(VirtualScheduler, AWaitLongerThanTimersCountWaitsTheLongestTheyCount) {
    VirtualScheduler clock;
    Recorder log(clock);
    auto once = clock.singleShot(std::chrono::seconds(4'294'968), [&] { log.mark("once"); });
    // 60 days are 5,184,000,000 ms, also more than 32 bits hold, so the limit has to apply to a
    // period as well as to a single wait.
    auto every = clock.periodic(std::chrono::hours(24 * 60), [&] { log.mark("every"); });
    clock.advance(platform::Scheduler::longestDelay - 1ms);
    EXPECT_TRUE(log.fired.empty());
    clock.advance(1ms);
    const long long longest = platform::Scheduler::longestDelay.count();
    // Both waits are cut to the same length, so they come due together and fire in the order they
    // were armed.
    const decltype(log.fired) expected{{"once", longest}, {"every", longest}};
    EXPECT_EQ(log.fired, expected);
}

TEST(QtScheduler, WaitsLongerThanTimersCountDoNotFireSoon) {
    platform::QtScheduler scheduler;
    // 4,294,968 s wrapped to 704 ms, 2^31 ms to a negative wait, 2^32 ms to none.
    const Duration waits[] = {std::chrono::seconds(4'294'968), Duration(1LL << 31), Duration(1LL << 32)};
    std::vector<platform::TimerHandle> timers;
    int fired = 0;
    for (const Duration wait : waits) timers.push_back(scheduler.singleShot(wait, [&] { ++fired; }));
    QEventLoop loop;
    // Waits past the 704 ms at which the first wrapped timer would fire, so a wrong wait would
    // show up in the count before the loop ends.
    auto past = scheduler.singleShot(1500ms, [&] { loop.quit(); });
    QTimer::singleShot(10s, &loop, &QEventLoop::quit);  // safety net only
    loop.exec();
    EXPECT_FALSE(past.isActive()) << "the reference timer did not fire";
    EXPECT_EQ(fired, 0);
    // Still armed, not refused or silently ended.
    for (const auto& timer : timers) EXPECT_TRUE(timer.isActive());
}
