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
#include <string>
#include <thread>
#include <type_traits>

#include "platform/core/error.h"

namespace telvox_core::engine {

// The one thread that owns the SIP stack. liblinphone is not thread-safe, so
// every call into it is handed to this thread as a task; the thread runs the
// queued tasks, the due timers and then the stack's own iteration, again and
// again. Callers on other threads either post and go on, or run and wait for
// the result. The loop never waits for any other thread.
//
// Between rounds the loop sleeps in the stack's own poll, so that it wakes for
// the stack's sockets and timers, a task or a timer of its own, and turns at
// a short period only while the stack is busy. With several stacks in one
// process (tests) none can sleep in its poll while holding the lock they
// share, so all of them turn at the short period instead.
//
// The stack hands received messages to the core both while it iterates and
// while it sleeps in its poll, and liblinphone throws on some malformed input
// that it parses itself. Both run under one last-resort catch: a stack that
// threw is detached at once (it serves no more: its poll stays marked as
// running) and the throw handler is told, to put a new one in its place.
class EngineLoop {
public:
    using Task = std::function<void()>;
    using Clock = std::chrono::steady_clock;
    // Loop thread, with the stack detached; `what` tells what was thrown.
    using ThrowHandler = std::function<void(const std::string& what)>;

    // The stack the loop drives. Loop thread only, but for interrupt().
    class Pump {
    public:
        virtual ~Pump() = default;
        virtual void iterate() = 0;
        // Whether the stack has work between its events (calls and their
        // media): the loop then turns at the short period.
        virtual bool busy() const = 0;
        // Serves the stack's sockets and timers for up to `timeout`; returns
        // earlier after interrupt() or when the stack wants a turn.
        virtual void wait(std::chrono::milliseconds timeout) = 0;
        // Any thread: ends a wait() now or, when none runs, the next one.
        virtual void interrupt() = 0;
    };

    // Raised by run() when the loop is not running or stops before the task ran.
    struct NotRunning : platform::Error {
        NotRunning() : platform::Error("the SIP engine is not running") {}
    };

    EngineLoop() = default;
    ~EngineLoop();
    EngineLoop(const EngineLoop&) = delete;
    EngineLoop& operator=(const EngineLoop&) = delete;

    // Before start(): who replaces a stack that threw.
    void setThrowHandler(ThrowHandler handler);
    void start();
    // Loop thread only: the stack to iterate after every round of tasks and
    // to sleep in between; null before the stack exists and after it ended.
    void attach(Pump* pump);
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
    void loop();
    // Runs one turn or one sleep of the pump under the last-resort catch.
    template <class F>
    void serve(F&& work);
    void iteratePump();
    void runDueTimers();
    void waitForWork(bool pumpBusy);
    // Caller holds mutex_: a wait in the pump ends to serve new work.
    void interruptPumpWait();
    // Whether this loop is the only one running in the process.
    bool alone() const;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Task> tasks_;
    std::multimap<Clock::time_point, std::pair<uint64_t, Task>> timers_;
    uint64_t nextTimerId_ = 1;
    bool stopping_ = false;
    bool running_ = false;
    // Set on the loop thread under mutex_, so the loop thread reads it freely.
    Pump* pump_ = nullptr;
    bool pumpWaiting_ = false;
    bool pumpInterrupted_ = false;
    Task last_;
    ThrowHandler throwHandler_;
    std::thread thread_;
    // Read without the lock: run() asks it on every call, from any thread.
    std::atomic<std::thread::id> threadId_;
};

}  // namespace telvox_core::engine
