#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace telvox_core {

enum class WaitResult : uint8_t { Stopped = 0, HasIncoming = 1, TimedOut = 2 };

// One queue of callbacks per host context. The host's waiter thread blocks in
// wait() and wakes its owner, which runs the queue with execute() on its own
// thread. wait() reports each batch once: it answers HasIncoming when
// something was posted since its last HasIncoming, so a waiter never spins on
// callbacks that its owner has not run yet.
class CallbackQueues {
public:
    using Callback = std::function<void()>;

    // A new context for the calling thread, which becomes its current one.
    // Main and spawned contexts are served alike.
    int32_t open();
    // The context the calling thread opened last; 0 when it opened none.
    static int32_t currentContext();

    void post(int32_t context, Callback callback);
    WaitResult wait(int32_t context, std::chrono::milliseconds timeout);
    // Runs, on the calling thread, what was queued for the context at the
    // moment of the call; callbacks posted meanwhile wait for the next round.
    void execute(int32_t context);
    // Ends waiting for the context: waits answer Stopped from now on.
    void stop(int32_t context);

    void setWaitTimeout(std::chrono::milliseconds timeout);
    std::chrono::milliseconds waitTimeout() const;

private:
    struct Queue {
        bool signalled = false;
        bool stopped = false;
        std::deque<Callback> callbacks;
        std::condition_variable changed;
    };
    std::shared_ptr<Queue> queue(int32_t context) const;

    mutable std::mutex mutex_;
    std::map<int32_t, std::shared_ptr<Queue>> queues_;
    int32_t nextContext_ = 1;
    std::chrono::milliseconds waitTimeout_{1000};
};

CallbackQueues& callbackQueues();

}  // namespace telvox_core
