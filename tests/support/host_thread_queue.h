#pragma once

// The host's thread of a plugin host in tests without an event loop: posted
// actions wait in a queue until the test's thread runs them.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <utility>

#include "platform/plugins/plugin_host.h"

namespace test_support {

class HostThreadQueue {
public:
    platform::plugins::PostToHostThread poster() {
        return [this](std::function<void()> action) {
            {
                const std::lock_guard lock(mutex_);
                pending_.push_back(std::move(action));
            }
            posted_.notify_all();
        };
    }

    // Runs what is queued, in order, on the calling thread; the number run.
    int runPending() {
        int ran = 0;
        while (auto action = next()) {
            action();
            ++ran;
        }
        return ran;
    }

    // Runs queued actions as they come until `count` have run; false when
    // the safety time passed first.
    bool runUntil(int count, std::chrono::seconds safety = std::chrono::seconds(20)) {
        const auto deadline = std::chrono::steady_clock::now() + safety;
        for (int ran = 0; ran < count;) {
            std::unique_lock lock(mutex_);
            if (!posted_.wait_until(lock, deadline, [this] { return !pending_.empty(); })) return false;
            lock.unlock();
            ran += runPending();
        }
        return true;
    }

private:
    std::function<void()> next() {
        const std::lock_guard lock(mutex_);
        if (pending_.empty()) return nullptr;
        auto action = std::move(pending_.front());
        pending_.pop_front();
        return action;
    }

    std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<std::function<void()>> pending_;
};

}  // namespace test_support
