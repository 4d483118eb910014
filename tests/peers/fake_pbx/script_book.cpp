/*
 * Hands scripted rules to requests and holds those requests back as the rules ask. A request first
 * takes a rule, then waits with what it took; release and stop wake the waiters through one
 * condition variable.
 */
#include "script_book.h"

#include <chrono>

namespace peers::fake_pbx {

void ScriptBook::add(ScriptRule rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

void ScriptBook::clear() {
    {
        std::lock_guard lock(mutex_);
        rules_.clear();
    }
    // Called after the block has ended, because release() locks the same non-recursive mutex.
    release();
}

std::optional<ScriptBook::Taken> ScriptBook::take(const Request& request) {
    std::lock_guard lock(mutex_);
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (!it->matches(request)) continue;
        // Copied before the erase below can destroy the rule. With times 2, the second take brings
        // it to 0 and removes it.
        Taken taken{*it, releases_};
        if (it->times > 0 && --it->times == 0) rules_.erase(it);
        return taken;
    }
    return std::nullopt;
}

bool ScriptBook::wait(const Taken& taken) {
    std::unique_lock lock(mutex_);
    if (taken.rule.delayMs > 0) {
        wake_.wait_for(lock, std::chrono::milliseconds(taken.rule.delayMs), [this] { return stopping_; });
    }
    if (taken.rule.stall) {
        // A release during the delay counts too: taken at 3 and now 4, the stall ends at once.
        wake_.wait(lock, [&] { return stopping_ || releases_ != taken.releasesSeen; });
    }
    return !stopping_;
}

bool ScriptBook::pause(std::chrono::milliseconds duration) {
    std::unique_lock lock(mutex_);
    return !wake_.wait_for(lock, duration, [this] { return stopping_; });
}

void ScriptBook::release() {
    {
        std::lock_guard lock(mutex_);
        ++releases_;
    }
    wake_.notify_all();
}

void ScriptBook::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
}

}  // namespace peers::fake_pbx
