#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "request.h"

namespace peers::fake_pbx {

// Every request to the PBX and service-bus routes, in the order of arrival;
// shared by the listener threads.
class RequestLog {
public:
    void append(Request request);
    std::vector<Request> entries() const;
    void clear();
    // Waits until the log holds `count` requests to `path` ("" for any path);
    // false when the time ran out or the fake stops first.
    bool waitFor(const std::string& path, std::size_t count, std::chrono::milliseconds timeout);
    // Ends every wait, now and later.
    void stop();

private:
    mutable std::mutex mutex_;
    std::condition_variable grown_;
    std::vector<Request> entries_;
    bool stopping_ = false;
};

}  // namespace peers::fake_pbx
