#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "telvox_core/engine/engine_loop.h"

namespace telvox_core::engine {
namespace {

// run() asks which thread the loop is on at every call, from any thread, while
// start and stop change it.
TEST(EngineLoopTest, RunFromAnotherThreadWhileTheLoopStartsAndStopsRunsTheTaskOrRefusesIt) {
    EngineLoop loop;
    std::atomic<bool> done{false};
    std::atomic<int> ran{0};
    std::thread caller([&] {
        while (!done) {
            try {
                loop.run([&] { ++ran; });
            } catch (const EngineLoop::NotRunning&) {
                // Between a stop and the next start.
            }
        }
    });
    // At least 50 rounds, and on until the caller got a task in: on a busy
    // single core it may not be scheduled while the first rounds run.
    for (int round = 0; round < 50 || (ran == 0 && round < 100000); ++round) {
        loop.start();
        EXPECT_TRUE(loop.run([&] { return loop.onLoopThread(); }));
        EXPECT_FALSE(loop.onLoopThread());
        loop.stop();
    }
    done = true;
    caller.join();
    EXPECT_GT(ran.load(), 0);
}

using namespace std::chrono_literals;

// A stack whose wait sleeps until interrupted or for the given time, and
// keeps what the loop asked of it.
class FakePump : public EngineLoop::Pump {
public:
    void iterate() override { change([this] { ++iterations_; }); }
    bool busy() const override { return busy_; }
    void wait(std::chrono::milliseconds timeout) override {
        change([&] {
            lastTimeout_ = timeout;
            ++waits_;
        });
        std::unique_lock lock(mutex_);
        lastWaitInterrupted_ = changed_.wait_for(lock, timeout, [this] { return interrupted_; });
        interrupted_ = false;
    }
    void interrupt() override { change([this] { interrupted_ = true; }); }

    void setBusy() { busy_ = true; }
    // Each waits, within a safety bound, until the loop has slept in the pump
    // or iterated the stack `n` times in all; false when it never did.
    bool waited(int n) { return until([&] { return waits_ >= n; }); }
    bool iterated(int n) { return until([&] { return iterations_ >= n; }); }
    int waits() { return read(waits_); }
    int iterations() { return read(iterations_); }
    std::chrono::milliseconds lastTimeout() { return read(lastTimeout_); }
    bool lastWaitInterrupted() { return read(lastWaitInterrupted_); }

private:
    template <class F>
    void change(F f) {
        {
            std::lock_guard lock(mutex_);
            f();
        }
        changed_.notify_all();
    }
    template <class P>
    bool until(P done) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, 20s, done);
    }
    template <class T>
    T read(const T& value) {
        std::lock_guard lock(mutex_);
        return value;
    }

    std::atomic<bool> busy_{false};
    std::mutex mutex_;
    std::condition_variable changed_;
    bool interrupted_ = false;
    bool lastWaitInterrupted_ = false;
    int waits_ = 0;
    int iterations_ = 0;
    std::chrono::milliseconds lastTimeout_{0};
};

struct PumpedLoop {
    PumpedLoop() {
        loop.start();
        loop.run([this] { loop.attach(&pump); });
    }
    ~PumpedLoop() {
        loop.stop([this] { loop.attach(nullptr); });
    }
    FakePump pump;
    EngineLoop loop;
};

TEST(EngineLoopTest, AnIdleStackSleepsLongInItsPumpAndTasksAndTimersWakeIt) {
    PumpedLoop pumped;
    ASSERT_TRUE(pumped.pump.waited(1));
    EXPECT_GE(pumped.pump.lastTimeout(), 500ms);
    EXPECT_TRUE(pumped.loop.run([] { return true; }));
    EXPECT_TRUE(pumped.pump.lastWaitInterrupted());
    ASSERT_TRUE(pumped.pump.waited(2));
    pumped.loop.postDelayed(50ms, [] {});
    ASSERT_TRUE(pumped.pump.waited(3));
    EXPECT_LE(pumped.pump.lastTimeout(), 50ms);
}

TEST(EngineLoopTest, ABusyStackTurnsAtTheShortPeriod) {
    PumpedLoop pumped;
    pumped.pump.setBusy();
    pumped.loop.run([] {});
    ASSERT_TRUE(pumped.pump.waited(pumped.pump.waits() + 2));
    EXPECT_LE(pumped.pump.lastTimeout(), 10ms);
}

// Two stacks share one lock, so neither may hold it asleep in its poll: a
// second loop wakes the first, and both then turn without their pumps' waits.
TEST(EngineLoopTest, WithASecondLoopInTheProcessNoStackSleepsInItsPump) {
    PumpedLoop first;
    ASSERT_TRUE(first.pump.waited(1));
    PumpedLoop second;
    ASSERT_TRUE(first.pump.iterated(first.pump.iterations() + 3));
    EXPECT_TRUE(first.pump.lastWaitInterrupted());
    const int waits = first.pump.waits();
    ASSERT_TRUE(first.pump.iterated(first.pump.iterations() + 5));
    EXPECT_EQ(first.pump.waits(), waits);
    EXPECT_EQ(second.pump.waits(), 0);
}

// A stack that throws, as liblinphone does on some malformed input, on its
// first turn or in its first sleep, and counts what it is asked afterwards.
class ThrowingPump : public EngineLoop::Pump {
public:
    explicit ThrowingPump(bool inWait) : inWait_(inWait) {}
    void iterate() override { served(!inWait_); }
    bool busy() const override { return false; }
    void wait(std::chrono::milliseconds) override { served(inWait_); }
    void interrupt() override {}
    int servedAfterThrow() const { return after_; }

private:
    void served(bool throws) {
        if (thrown_) {
            ++after_;
        } else if (throws) {
            thrown_ = true;
            throw std::invalid_argument("stol");
        }
    }
    const bool inWait_;
    std::atomic<bool> thrown_{false};
    std::atomic<int> after_{0};
};

// Received input reaches the stack both while the loop iterates it and while
// the loop sleeps in its poll: a throw from either is caught, the stack
// detached and the handler told, and the loop goes on.
TEST(EngineLoopTest, AThrowFromTheStackDetachesItTellsTheHandlerAndTheLoopGoesOn) {
    for (const bool inWait : {false, true}) {
        SCOPED_TRACE(inWait ? "asleep in the poll" : "iterating");
        ThrowingPump pump(inWait);
        std::promise<std::string> told;
        EngineLoop loop;
        loop.setThrowHandler([&](const std::string& what) {
            EXPECT_TRUE(loop.onLoopThread());
            told.set_value(what);
        });
        loop.start();
        loop.run([&] { loop.attach(&pump); });
        auto what = told.get_future();
        ASSERT_EQ(what.wait_for(20s), std::future_status::ready);
        EXPECT_EQ(what.get(), "stol");
        EXPECT_TRUE(loop.run([] { return true; }));
        loop.postDelayed(20ms, [] {});
        EXPECT_TRUE(loop.run([] { return true; }));
        EXPECT_EQ(pump.servedAfterThrow(), 0);
        loop.stop();
    }
}

}  // namespace
}  // namespace telvox_core::engine
