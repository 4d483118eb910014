// Animations and the step queue on the virtual clock.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/animation.h"
#include "platform/step_queue.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/event_loop.h"

using namespace std::chrono_literals;

namespace {

// Checks the animation and step queue timing without real waiting. The fixture puts a virtual
// clock in place as the scheduler, so time moves only when a test calls advance, and frames,
// sleeps and pauses come due inside that call. Tests therefore advance past a task's end before
// awaiting it.
class OnTheVirtualClock : public ::testing::Test {
protected:
    platform::VirtualScheduler clock;
    // Declared after clock, so it is destroyed first and never refers to a dead clock.
    platform::ScopedScheduler scoped{clock};
};

using AnimationTest = OnTheVirtualClock;

TEST_F(AnimationTest, FramesRiseToExactlyOneAtTheEndAndTheRunCompletesThen) {
    platform::Animation animation;
    std::vector<double> progress;
    auto running = animation.run(200ms, [&](double p) { progress.push_back(p); });
    EXPECT_TRUE(progress.empty()) << "the first frame comes one interval later";
    clock.advance(199ms);
    ASSERT_GE(progress.size(), 10u);
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    EXPECT_GT(progress.front(), 0.0);
    EXPECT_LT(progress.back(), 1.0);
    EXPECT_TRUE(animation.isRunning());
    // The closing frame is the first tick at or after 200ms, so one more interval from 199ms is
    // sure to reach it.
    clock.advance(platform::Animation::frameInterval);
    EXPECT_EQ(progress.back(), 1.0);
    EXPECT_FALSE(animation.isRunning());
    const auto frames = progress.size();
    clock.advance(1s);
    EXPECT_EQ(progress.size(), frames) << "no frame after the last";
    test_support::awaitTask(std::move(running));
}

TEST_F(AnimationTest, ANewRunEndsTheOneUnderWayWhereItIs) {
    platform::Animation animation;
    std::vector<std::string> frames;
    auto first = animation.run(200ms, [&](double) { frames.push_back("first"); });
    clock.advance(50ms);
    auto second = animation.run(200ms, [&](double) { frames.push_back("second"); });
    // Awaited before the clock moves again: starting the second run must itself complete the first
    // task.
    test_support::awaitTask(std::move(first));
    clock.advance(1s);
    test_support::awaitTask(std::move(second));
    // Ticks at 16ms, for example, fall at 16, 32 and 48 within the 50ms; another frame interval
    // may change this count.
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "first"), 3);
    EXPECT_EQ(frames.back(), "second");
}

using StepQueueTest = OnTheVirtualClock;

// A step that takes time (an animated size step): the pause runs from its end.
TEST_F(StepQueueTest, TheNextStepStartsAPauseAfterTheOneBeforeEnded) {
    platform::StepQueue queue(500ms);
    std::vector<std::string> log;
    const auto step = [&](std::string name) {
        // The name is copied because the second step starts long after this call returned. The
        // coroutine reads its captures through the closure, which must outlive the step.
        return [&log, &clock = clock, name]() -> QCoro::Task<> {
            log.push_back(name + " starts");
            co_await clock.sleep(200ms);
            log.push_back(name + " ends");
        };
    };
    auto first = queue.run(step("first"));
    auto second = queue.run(step("second"));
    EXPECT_EQ(log, (std::vector<std::string>{"first starts"})) << "an idle queue starts a step at once";
    clock.advance(200ms);
    test_support::awaitTask(std::move(first));
    // The first step ended at 200ms, so the second is due at 700ms; this stops at 699ms.
    clock.advance(499ms);
    EXPECT_EQ(log.back(), "first ends");
    clock.advance(1ms);
    EXPECT_EQ(log.back(), "second starts");
    clock.advance(200ms);
    test_support::awaitTask(std::move(second));
    EXPECT_EQ(log.back(), "second ends");
}

}  // namespace
