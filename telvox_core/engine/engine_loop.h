#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <mutex>
#include <thread>
#include <type_traits>

#include "platform/error.h"

namespace telvox::engine {

// The one thread that owns the SIP stack. liblinphone is not thread-safe, so
// every call into it is handed to this thread as a task; the thread runs the
// queued tasks, the due timers and then the stack's own iteration, again and
// again. Callers on other threads either post and go on, or run and wait for
// the result. The loop never waits for any other thread.
class EngineLoop {
public:
    using Task = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    // Raised by run() when the loop is not running or stops before the task ran.
    struct NotRunning : platform::Error {
        NotRunning() : platform::Error("the SIP engine is not running") {}
    };

    EngineLoop() = default;
    ~EngineLoop();
    EngineLoop(const EngineLoop&) = delete;
    EngineLoop& operator=(const EngineLoop&) = delete;

    // Starts the thread; `iterate` is called on it after every round of tasks.
    void start(std::function<void()> iterate);
    // Runs `last` on the loop thread after the queued tasks, then ends the thread.
    void stop(Task last = {});
    bool running() const;
    bool onLoopThread() const;

    void post(Task task);
    uint64_t postDelayed(std::chrono::milliseconds delay, Task task);
    void cancel(uint64_t timerId);

    // Runs `fn` on the loop thread and returns its result; directly when called
    // from the loop thread itself (a callback that calls back in must not deadlock).
    template <class F>
    auto run(F&& fn) -> std::invoke_result_t<F> {
        using R = std::invoke_result_t<F>;
        if (onLoopThread()) return fn();
        auto task = std::make_shared<std::packaged_task<R()>>(std::forward<F>(fn));
        auto result = task->get_future();
        if (!enqueue([task] { (*task)(); })) throw NotRunning();
        try {
            return result.get();
        } catch (const std::future_error&) {
            throw NotRunning();
        }
    }

    // Several cores in one process (tests) must not iterate at the same time:
    // belle-sip's parser is not safe against that. All loops share this lock.
    static std::mutex& stackLock();

private:
    bool enqueue(Task task);
    void loop(std::function<void()> iterate);
    void runDueTimers();

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    std::multimap<Clock::time_point, std::pair<uint64_t, Task>> timers_;
    uint64_t nextTimerId_ = 1;
    bool stopping_ = false;
    bool running_ = false;
    Task last_;
    std::thread thread_;
    // Read without the lock: run() asks it on every call, from any thread.
    std::atomic<std::thread::id> threadId_;
};

}  // namespace telvox::engine
