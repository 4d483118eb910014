#pragma once

#include <memory>

#include "app/logging/line_printer.h"
#include "app/logging/log_filter.h"
#include "app/logging/log_message.h"
#include "app/logging/log_output.h"

namespace logging {

// A window's logger: filter, one-line printer, output. Safe to call from any
// thread as long as its filter and output are (the window's are).
class Logger {
public:
    Logger(std::shared_ptr<const LogFilter> filter, LinePrinter printer, std::unique_ptr<LogOutput> output);

    // Never throws: an output that fails is reported on standard error and
    // the event is dropped.
    void log(Level level, LogMessage message) noexcept;

    void verbose(LogMessage message) noexcept { log(Level::verbose, std::move(message)); }
    void debug(LogMessage message) noexcept { log(Level::debug, std::move(message)); }
    void info(LogMessage message) noexcept { log(Level::info, std::move(message)); }
    void warning(LogMessage message) noexcept { log(Level::warning, std::move(message)); }
    void error(LogMessage message) noexcept { log(Level::error, std::move(message)); }
    void wtf(LogMessage message) noexcept { log(Level::wtf, std::move(message)); }

private:
    std::shared_ptr<const LogFilter> filter_;
    LinePrinter printer_;
    std::unique_ptr<LogOutput> output_;
};

}  // namespace logging
