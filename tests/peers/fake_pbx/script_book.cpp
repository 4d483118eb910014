#include "script_book.h"

#include <chrono>

namespace fakepbx {

void ScriptBook::add(ScriptRule rule) {
    std::lock_guard lock(mutex_);
    rules_.push_back(std::move(rule));
}

void ScriptBook::clear() {
    {
        std::lock_guard lock(mutex_);
        rules_.clear();
    }
    release();
}

std::optional<ScriptRule> ScriptBook::take(const Request& request) {
    std::lock_guard lock(mutex_);
    for (auto it = rules_.begin(); it != rules_.end(); ++it) {
        if (!it->matches(request)) continue;
        ScriptRule rule = *it;
        if (it->times > 0 && --it->times == 0) rules_.erase(it);
        return rule;
    }
    return std::nullopt;
}

bool ScriptBook::wait(const ScriptRule& rule) {
    std::unique_lock lock(mutex_);
    if (rule.delayMs > 0) {
        wake_.wait_for(lock, std::chrono::milliseconds(rule.delayMs), [this] { return stopping_; });
    }
    if (rule.stall) {
        const std::uint64_t seen = releases_;
        wake_.wait(lock, [&] { return stopping_ || releases_ != seen; });
    }
    return !stopping_;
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

}  // namespace fakepbx
