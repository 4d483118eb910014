#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "nimbo_api/client/api_log.h"

namespace test_support {

struct LogLine {
    nimbo::LogLevel level;
    std::string text;
};

// Collects the REST log while it lives.
class LogCapture {
public:
    LogCapture() {
        nimbo::ApiLog::setSink([this](nimbo::LogLevel level, std::string_view text) {
            lines.push_back({level, std::string(text)});
        });
    }
    // Afterwards the log is dropped: tests print nothing of it.
    ~LogCapture() {
        nimbo::ApiLog::setSink([](nimbo::LogLevel, std::string_view) {});
    }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const LogLine& line : lines) out.push_back(line.text);
        return out;
    }

    std::vector<LogLine> lines;
};

}  // namespace test_support
