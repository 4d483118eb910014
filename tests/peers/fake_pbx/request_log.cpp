#include "request_log.h"

namespace fakepbx {

void RequestLog::append(Request request) {
    std::lock_guard lock(mutex_);
    entries_.push_back(std::move(request));
}

std::vector<Request> RequestLog::entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

void RequestLog::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

}  // namespace fakepbx
