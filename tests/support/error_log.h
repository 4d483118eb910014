#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/guarded.h"

// Collects what reaches the error sink while it lives.
class ErrorLog {
public:
    ErrorLog() {
        platform::setErrorSink([this](std::string_view message) { messages.emplace_back(message); });
    }
    ~ErrorLog() { platform::setErrorSink(nullptr); }
    ErrorLog(const ErrorLog&) = delete;
    ErrorLog& operator=(const ErrorLog&) = delete;

    std::vector<std::string> messages;
};
