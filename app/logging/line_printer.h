#pragma once

#include <chrono>
#include <string>

#include "app/logging/log_event.h"

namespace logging {

// Formats an event as one line: label, " TIME: ", the local time in ISO 8601
// without a zone, and the message, as in
//   [E] TIME: 2024-03-01T09:15:02.123456 lang set to en
// With colours the label is wrapped in an ANSI 256-colour sequence.
class LinePrinter {
public:
    explicit LinePrinter(bool colours) : colours_(colours) {}

    std::string line(const LogEvent& event) const;

    static std::string label(Level level);
    // Local time, microseconds, no zone: 2024-03-01T09:15:02.123456.
    static std::string isoLocalTime(std::chrono::system_clock::time_point time);
    // Whether standard output is a terminal that understands ANSI sequences.
    static bool consoleSupportsColours();

private:
    bool colours_;
};

}  // namespace logging
