/*
 * Filters log events by a numeric level, where a lower number is more severe.
 */
#include "app/logging/corvala_log_filter.h"

namespace logging {

bool CorvalaLogFilter::shouldLog(const LogEvent& event) const {
    // With the level at 3, warnings (3) and errors (2) pass and info (4) does not.
    return !byLogLevel_ || levelNumber(event.level) <= logLevel();
}

void CorvalaLogFilter::setLogLevel(std::optional<std::int64_t> stored) {
    // The range is checked at 64 bits, before the cast could cut the value; a missing or
    // out-of-range one gives the default.
    const bool valid = stored && *stored >= 0 && *stored <= maxLogLevel;
    logLevel_.store(valid ? static_cast<int>(*stored) : defaultLogLevel, std::memory_order_relaxed);
}

int CorvalaLogFilter::levelNumber(Level level) {
    switch (level) {
        case Level::info:
            return 4;
        case Level::warning:
            return 3;
        case Level::error:
            return 2;
        default:
            return 5;
    }
}

}  // namespace logging
