#pragma once

#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/logging/app_log.h"
#include "platform/core/rotating_file.h"

// What the window's logger is built from: its filter by the stored level and
// its output to the log file and the console.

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

// How far a window's log file grows (8 MiB, three kept).
using platform::LogRotation;

// The window's log file, "<name>.log" in the logs folder, rotated by size
// (platform::RotatingFile), and the console. Each event is one write() of its
// lines, so windows that append to the same file never split each other's
// lines.
class LogStorageOutput final : public LogOutput {
public:
    // A file that cannot be opened is reported on standard error and the
    // window goes on logging to the console only.
    LogStorageOutput(const std::filesystem::path& logsFolder, std::string_view name, int consoleFd = STDOUT_FILENO,
                     LogRotation rotation = {});
    ~LogStorageOutput() override;
    LogStorageOutput(const LogStorageOutput&) = delete;
    LogStorageOutput& operator=(const LogStorageOutput&) = delete;

    // Writes the lines joined by "\n" and a final "\n" to the file, and
    // joined by "|" to the console.
    void output(const std::vector<std::string>& lines) override;

    const std::filesystem::path& path() const { return file_.path(); }
    bool isOpen() const;

private:
    const int consoleFd_;
    mutable std::mutex mutex_;
    platform::RotatingFile file_;
};

}  // namespace logging
