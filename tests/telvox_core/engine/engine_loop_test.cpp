#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "telvox_core/engine/engine_loop.h"

namespace telvox::engine {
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
    for (int round = 0; round < 50; ++round) {
        loop.start({});
        EXPECT_TRUE(loop.run([&] { return loop.onLoopThread(); }));
        EXPECT_FALSE(loop.onLoopThread());
        loop.stop();
    }
    done = true;
    caller.join();
    EXPECT_GT(ran.load(), 0);
}

}  // namespace
}  // namespace telvox::engine
