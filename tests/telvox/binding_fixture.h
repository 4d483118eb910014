#pragma once

// What the binding's tests share: a fresh thread per test (the binding's
// state is per thread), an owner port that the test drains by hand, and the
// fake core, loaded by path.

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "telvox/library_context.h"
#include "tests/support/fake_telvox_core/fake_core.h"

namespace telvox {

using namespace std::chrono_literals;

// The core's export name of a bound member.
inline std::string symbolOf(const std::string& member) {
    return "telvox_pjproject_binds_" + member;
}

// Actions posted by a waiter, run when the test says so, on the test's thread.
class ManualPort final : public telvox::OwnerPort {
public:
    void post(std::function<void()> action) override {
        {
            const std::lock_guard lock(mutex_);
            actions_.push_back(std::move(action));
        }
        posted_.notify_all();
    }

    // Runs the next posted action; false when none arrives in time.
    bool runNext(std::chrono::milliseconds limit = 10s) {
        std::unique_lock lock(mutex_);
        if (!posted_.wait_for(lock, limit, [this] { return !actions_.empty(); })) return false;
        auto action = std::move(actions_.front());
        actions_.pop_front();
        lock.unlock();
        action();
        return true;
    }

    std::size_t pending() {
        const std::lock_guard lock(mutex_);
        return actions_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> actions_;
};

// Runs a test body on a thread of its own, with fresh binding state, and
// closes that thread's context at the end.
inline void onFreshThread(const std::function<void()>& body) {
    std::exception_ptr failure;
    std::thread thread([&] {
        try {
            body();
        } catch (...) {
            failure = std::current_exception();
        }
        telvox::LibraryContext::close();
    });
    thread.join();
    if (failure) std::rethrow_exception(failure);
}

class BindingTest : public testing::Test {
protected:
    void SetUp() override {
        telvox_core::fake::reset();
        liveBefore = telvox_core::fake::liveHandles();
    }

    // The library context of the calling thread over the fake core.
    std::shared_ptr<ManualPort> initOverFake() {
        auto port = std::make_shared<ManualPort>();
        telvox::LibraryContext::init(telvox::ContextOrigin::main, TELVOX_CORE_FAKE_LIBRARY, port);
        return port;
    }

    void expectNoHandleLeftAndNoProblem() {
        EXPECT_EQ(telvox_core::fake::liveHandles(), liveBefore);
        EXPECT_EQ(telvox_core::fake::problems(), std::vector<std::string>{});
    }

    std::size_t liveBefore = 0;
};

}  // namespace telvox
