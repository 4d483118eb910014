#pragma once

#include <mutex>
#include <vector>

#include "request.h"

namespace fakepbx {

// Every request to the PBX and service-bus routes, in the order of arrival;
// shared by the listener threads.
class RequestLog {
public:
    void append(Request request);
    std::vector<Request> entries() const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Request> entries_;
};

}  // namespace fakepbx
