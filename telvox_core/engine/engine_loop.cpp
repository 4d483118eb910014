#include "telvox_core/engine/engine_loop.h"

#include <set>
#include <vector>

namespace telvox_core::engine {

namespace {
// The stack's iteration period while it is busy, or while it cannot sleep in
// its own poll; media events and call timers are served this often.
constexpr auto kBusyPeriod = std::chrono::milliseconds(10);
// The longest sleep of an idle stack: its own timers and sockets wake it
// earlier, this only bounds the work it does on its iteration alone.
constexpr auto kIdlePeriod = std::chrono::milliseconds(1000);

// The loops that run in this process. Never destroyed: engines stop during
// static destruction at process exit.
std::mutex& runningLock() {
    static std::mutex* lock = new std::mutex();
    return *lock;
}
std::set<EngineLoop*>& runningLoops() {
    static auto* loops = new std::set<EngineLoop*>();
    return *loops;
}
}  // namespace

EngineLoop::~EngineLoop() {
    stop();
}

std::mutex& EngineLoop::stackLock() {
    // Never destroyed: engines stop during static destruction at process exit.
    static std::mutex* lock = new std::mutex();
    return *lock;
}

void EngineLoop::setThrowHandler(ThrowHandler handler) {
    throwHandler_ = std::move(handler);
}

void EngineLoop::start() {
    {
        std::lock_guard lock(mutex_);
        if (running_) return;
        stopping_ = false;
        running_ = true;
        thread_ = std::thread([this] { loop(); });
        threadId_ = thread_.get_id();
    }
    // A loop asleep in its pump holds the stack lock: it wakes and from now on
    // turns at the short period, so that this one gets its turns.
    std::lock_guard running(runningLock());
    runningLoops().insert(this);
    for (EngineLoop* other : runningLoops()) {
        if (other == this) continue;
        std::lock_guard lock(other->mutex_);
        other->interruptPumpWait();
    }
}

bool EngineLoop::alone() const {
    std::lock_guard running(runningLock());
    return runningLoops().size() == 1;
}

void EngineLoop::attach(Pump* pump) {
    std::lock_guard lock(mutex_);
    pump_ = pump;
}

void EngineLoop::interruptPumpWait() {
    if (!pumpWaiting_ || pumpInterrupted_) return;
    pumpInterrupted_ = true;
    pump_->interrupt();
}

void EngineLoop::stop(Task last) {
    {
        std::lock_guard lock(mutex_);
        if (!running_) return;
        stopping_ = true;
        last_ = std::move(last);
        interruptPumpWait();
    }
    wake_.notify_all();
    if (thread_.joinable()) {
        if (onLoopThread()) {
            thread_.detach();
        } else {
            thread_.join();
        }
    }
    {
        std::lock_guard running(runningLock());
        runningLoops().erase(this);
    }
    std::lock_guard lock(mutex_);
    running_ = false;
    pump_ = nullptr;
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
        interruptPumpWait();
    }
    wake_.notify_one();
    return true;
}

uint64_t EngineLoop::postDelayed(std::chrono::milliseconds delay, Task task) {
    uint64_t id;
    {
        std::lock_guard lock(mutex_);
        id = nextTimerId_++;
        timers_.emplace(Clock::now() + delay, std::make_pair(id, std::move(task)));
        // The loop's sleep may end after the new timer is due.
        interruptPumpWait();
    }
    wake_.notify_one();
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

template <class F>
void EngineLoop::serve(F&& work) {
    std::string what;
    try {
        work();
        return;
    } catch (const std::exception& error) {
        what = error.what();
    } catch (...) {
        what = "an exception of unknown type";
    }
    {
        std::lock_guard lock(mutex_);
        pump_ = nullptr;
        pumpWaiting_ = false;
    }
    if (throwHandler_) throwHandler_(what);
}

void EngineLoop::iteratePump() {
    if (pump_) serve([this] { pump_->iterate(); });
}

void EngineLoop::waitForWork(bool pumpBusy) {
    std::unique_lock lock(mutex_);
    const auto workWaits = [this] { return !tasks_.empty() || stopping_; };
    if (workWaits()) return;
    pumpWaiting_ = pump_ != nullptr;
    pumpInterrupted_ = false;
    lock.unlock();
    // Asked once pumpWaiting_ is set: a loop that starts from now on
    // interrupts the wait below.
    const bool sleepInPump = pump_ && alone();
    lock.lock();
    auto until = Clock::now() + (pump_ && (pumpBusy || !sleepInPump) ? kBusyPeriod : kIdlePeriod);
    if (!timers_.empty()) until = std::min(until, timers_.begin()->first);
    if (!sleepInPump) {
        pumpWaiting_ = false;
        wake_.wait_until(lock, until, workWaits);
        return;
    }
    lock.unlock();
    const auto timeout = std::chrono::ceil<std::chrono::milliseconds>(until - Clock::now());
    if (timeout.count() > 0) {
        std::lock_guard stack(stackLock());
        serve([&] { pump_->wait(timeout); });
    }
    lock.lock();
    pumpWaiting_ = false;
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

void EngineLoop::loop() {
    for (;;) {
        std::deque<Task> batch;
        bool stopping = false;
        bool pumpBusy = false;
        {
            std::lock_guard lock(mutex_);
            batch.swap(tasks_);
            stopping = stopping_;
        }
        {
            std::lock_guard stack(stackLock());
            for (auto& task : batch) task();
            runDueTimers();
            iteratePump();
            pumpBusy = pump_ && pump_->busy();
        }
        if (stopping) break;
        waitForWork(pumpBusy);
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

}  // namespace telvox_core::engine
