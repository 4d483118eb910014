/*
 * Keeps received requests in memory and lets a test block until enough of them have come in.
 * Appending and stopping change state under the mutex and then wake the waiters, which recount the
 * entries.
 */
#include "request_log.h"

#include <algorithm>

namespace peers::fake_pbx {

void RequestLog::append(Request request) {
    {
        std::lock_guard lock(mutex_);
        entries_.push_back(std::move(request));
    }
    grown_.notify_all();
}

std::vector<Request> RequestLog::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

bool RequestLog::waitFor(const std::string& path, std::size_t count, std::chrono::milliseconds timeout) {
    std::unique_lock lock(mutex_);
    const auto seen = [&] {
        return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(), [&](const Request& entry) {
                   return path.empty() || entry.path == path;
               })) >= count;
    };
    grown_.wait_for(lock, timeout, [&] { return stopping_ || seen(); });
    // Counting again, instead of returning the wait's result, still gives true when the fake
    // stopped but the count had been reached.
    return seen();
}

void RequestLog::stop() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    grown_.notify_all();
}

}  // namespace peers::fake_pbx
