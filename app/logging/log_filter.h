#pragma once

#include "app/logging/log_event.h"

namespace logging {

// Decides whether an event is written at all. Called on whatever thread logs.
class LogFilter {
public:
    virtual ~LogFilter() = default;
    virtual bool shouldLog(const LogEvent& event) const = 0;
};

}  // namespace logging
