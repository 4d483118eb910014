#pragma once

// What the tests over the real SIP core share beside ControllerWindow: the
// account's password at kamailio and the binding's console.

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "telvox/src/console.h"

namespace corvala::test {

inline constexpr const char* kPassword = "s3cret";

// The binding's console; the SIP worker writes to it from its own thread.
class Console {
public:
    Console() {
        telvox::setConsoleSink([this](std::string_view line) {
            const std::lock_guard lock(mutex_);
            lines_.emplace_back(line);
        });
    }
    ~Console() { telvox::setConsoleSink(nullptr); }

    std::vector<std::string> startingWith(const std::string& prefix) {
        const std::lock_guard lock(mutex_);
        std::vector<std::string> found;
        for (const auto& line : lines_) {
            if (line.rfind(prefix, 0) == 0) found.push_back(line);
        }
        return found;
    }

private:
    std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace corvala::test
