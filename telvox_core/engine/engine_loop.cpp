#include "telvox_core/engine/engine_loop.h"

#include <vector>

#include "telvox_core/engine/log_tap.h"

namespace telvox::engine {

namespace {
// How long the loop sleeps when nothing is queued: the stack's timers and
// sockets are serviced at least this often.
constexpr auto kIteratePeriod = std::chrono::milliseconds(10);
constexpr const char* kStackThrew = "the SIP stack threw on received input and may serve no more";
}  // namespace

EngineLoop::~EngineLoop() {
    stop();
}

std::mutex& EngineLoop::stackLock() {
    // Never destroyed: engines stop during static destruction at process exit.
    static std::mutex* lock = new std::mutex();
    return *lock;
}

void EngineLoop::start(std::function<void()> iterate) {
    std::lock_guard lock(mutex_);
    if (running_) return;
    stopping_ = false;
    running_ = true;
    thread_ = std::thread([this, iterate = std::move(iterate)] { loop(iterate); });
    threadId_ = thread_.get_id();
}

void EngineLoop::stop(Task last) {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        stopping_ = true;
        last_ = std::move(last);
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        if (onLoopThread()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    std::lock_guard lock(mutex_);
    running_ = false;
    threadId_ = std::thread::id();
}

bool EngineLoop::running() const {
    std::lock_guard lock(mutex_);
    return running_ && !stopping_;
}

bool EngineLoop::onLoopThread() const {
    return std::this_thread::get_id() == threadId_;
}

void EngineLoop::post(Task task) {
    enqueue(std::move(task));
}

bool EngineLoop::enqueue(Task task) {
    {
        std::lock_guard lock(mutex_);
        if (!running_ || stopping_) return false;
        tasks_.push_back(std::move(task));
    }
    wake_.notify_one();
    return true;
}

uint64_t EngineLoop::postDelayed(std::chrono::milliseconds delay, Task task) {
    std::lock_guard lock(mutex_);
    const uint64_t id = nextTimerId_++;
    timers_.emplace(Clock::now() + delay, std::make_pair(id, std::move(task)));
    return id;
}

void EngineLoop::cancel(uint64_t timerId) {
    std::lock_guard lock(mutex_);
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.first == timerId) {
            timers_.erase(it);
            return;
        }
    }
}

void EngineLoop::runDueTimers() {
    std::vector<Task> due;
    {
        std::lock_guard lock(mutex_);
        const auto now = Clock::now();
        while (!timers_.empty() && timers_.begin()->first <= now) {
            due.push_back(std::move(timers_.begin()->second.second));
            timers_.erase(timers_.begin());
        }
    }
    for (auto& task : due) task();
}

void EngineLoop::loop(std::function<void()> iterate) {
    for (;;) {
        std::deque<Task> batch;
        bool stopping = false;
        {
            std::unique_lock lock(mutex_);
            wake_.wait_for(lock, kIteratePeriod, [this] { return !tasks_.empty() || stopping_; });
            batch.swap(tasks_);
            stopping = stopping_;
        }
        {
            std::lock_guard stack(stackLock());
            for (auto& task : batch) task();
            runDueTimers();
            // liblinphone throws on some malformed input that it parses itself.
            // Uncaught, that ends the process. Caught, the process and this
            // thread go on, but belle-sip's loop stays marked as running and
            // the stack serves no more. A last resort only: the message bodies
            // known to do this are refused before liblinphone parses them.
            try {
                if (iterate) iterate();
            } catch (const std::exception& error) {
                LogTap::instance().write(1, std::string(kStackThrew) + ": " + error.what());
            } catch (...) {
                LogTap::instance().write(1, kStackThrew);
            }
        }
        if (stopping) break;
    }
    Task last;
    {
        std::lock_guard lock(mutex_);
        last = std::move(last_);
        timers_.clear();
        // Tasks posted while stopping are dropped; their waiters see NotRunning.
        tasks_.clear();
    }
    if (last) {
        std::lock_guard stack(stackLock());
        last();
    }
}

}  // namespace telvox::engine
