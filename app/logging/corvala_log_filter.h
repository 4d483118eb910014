#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

#include "app/logging/log_filter.h"

namespace logging {

// The window logger's filter. The main window writes an event when its
// level's number (info 4, warning 3, error 2, any other 5) is at most the
// stored "logLevel"; the default 3 thus writes errors and warnings only.
// Other windows write everything. The level is kept in an atomic that the
// main window updates when the setting changes, so any thread may log
// without touching the store.
class CorvalaLogFilter final : public LogFilter {
public:
    static constexpr int defaultLogLevel = 3;
    static constexpr int maxLogLevel = 5;

    enum class Scope { mainWindow, childWindow };
    explicit CorvalaLogFilter(Scope scope) : byLogLevel_(scope == Scope::mainWindow) {}

    bool shouldLog(const LogEvent& event) const override;

    // The stored "logLevel": absent, of another type or outside 0 to 5 it is the default.
    void setLogLevel(std::optional<std::int64_t> stored);
    int logLevel() const { return logLevel_.load(std::memory_order_relaxed); }

    static int levelNumber(Level level);

private:
    const bool byLogLevel_;
    std::atomic<int> logLevel_{defaultLogLevel};
};

}  // namespace logging
