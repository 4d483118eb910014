/*
 * Hands callbacks from any posting thread to the thread that owns a context. open() creates the
 * queue, post() fills it and wakes the waiter, and the owner drains it with execute(). One mutex
 * guards the map and the state of the queues, and no callback runs while it is held.
 */
#include "telvox_core/runtime/callback_queues.h"

#include <utility>

namespace telvox_core {
namespace {

thread_local int32_t threadContext = 0;

}  // namespace

int32_t CallbackQueues::open() {
    const std::lock_guard lock(mutex_);
    const int32_t context = nextContext_++;
    queues_.emplace(context, std::make_shared<Queue>());
    threadContext = context;
    return context;
}

int32_t CallbackQueues::currentContext() {
    return threadContext;
}

// The caller must hold mutex_. The shared pointer keeps the queue alive while wait() sleeps with
// the mutex released.
std::shared_ptr<CallbackQueues::Queue> CallbackQueues::queue(int32_t context) const {
    const auto it = queues_.find(context);
    return it == queues_.end() ? nullptr : it->second;
}

void CallbackQueues::post(int32_t context, Callback callback) {
    const std::lock_guard lock(mutex_);
    const auto target = queue(context);
    if (!target || target->stopped) return;
    target->callbacks.push_back(std::move(callback));
    target->signalled = true;
    target->changed.notify_all();
}

WaitResult CallbackQueues::wait(int32_t context, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const auto target = queue(context);
    if (!target) return WaitResult::Stopped;
    // The predicate covers spurious wake-ups and posts made before the wait began, which return at
    // once.
    target->changed.wait_for(lock, timeout, [&] { return target->signalled || target->stopped; });
    if (target->stopped) return WaitResult::Stopped;
    if (!target->signalled) return WaitResult::TimedOut;
    // Clears the signal but not the callbacks: two posts before a wait give one HasIncoming, and
    // the next wait times out unless something new is posted.
    target->signalled = false;
    return WaitResult::HasIncoming;
}

void CallbackQueues::execute(int32_t context) {
    std::deque<Callback> batch;
    {
        const std::lock_guard lock(mutex_);
        const auto target = queue(context);
        if (!target) return;
        // Swapping under the lock and running after it lets a callback call post() or stop()
        // without deadlock.
        batch.swap(target->callbacks);
    }
    for (auto& callback : batch) callback();
}

void CallbackQueues::stop(int32_t context) {
    const std::lock_guard lock(mutex_);
    if (const auto target = queue(context)) {
        // Later posts are dropped, but callbacks already queued stay and still run if execute() is
        // called.
        target->stopped = true;
        target->changed.notify_all();
    }
}

void CallbackQueues::setWaitTimeout(std::chrono::milliseconds timeout) {
    const std::lock_guard lock(mutex_);
    waitTimeout_ = timeout;
}

std::chrono::milliseconds CallbackQueues::waitTimeout() const {
    const std::lock_guard lock(mutex_);
    return waitTimeout_;
}

CallbackQueues& callbackQueues() {
    static CallbackQueues queues;
    return queues;
}

}  // namespace telvox_core
