/*
 * Passes each event through filter, printer and output in turn, on the caller's thread and without
 * a lock of its own.
 */
#include "app/logging/logger.h"

#include <cstdio>
#include <exception>

namespace logging {

Logger::Logger(std::shared_ptr<const LogFilter> filter, LinePrinter printer, std::unique_ptr<LogOutput> output)
    : filter_(std::move(filter)), printer_(printer), output_(std::move(output)) {}

void Logger::log(Level level, LogMessage message) noexcept {
    // An exception leaving a noexcept function calls std::terminate, so filter, printer and output
    // all run inside the try.
    try {
        const LogEvent event{level, std::move(message).text(), std::chrono::system_clock::now()};
        if (!filter_->shouldLog(event)) return;
        output_->output({printer_.line(event)});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "log event dropped: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "log event dropped: unknown error\n");
    }
}

}  // namespace logging
