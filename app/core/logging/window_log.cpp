/*
 * Decides which events a window writes and sends them to its log file and the console. The filter
 * compares a number for the level with an atomic threshold, so a changed setting reaches logging
 * threads without a lock. The output's mutex guards the file.
 */
#include "app/core/logging/window_log.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>

namespace logging {

bool CorvalaLogFilter::shouldLog(const LogEvent& event) const {
    // A larger number is less severe: at threshold 4, info (4) and error (2) pass, debug (5) does
    // not.
    return !byLogLevel_ || levelNumber(event.level) <= logLevel();
}

void CorvalaLogFilter::setLogLevel(std::optional<std::int64_t> stored) {
    // The range is checked on the 64-bit value, before the cast could turn 4294967299 into a valid
    // 3.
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

namespace {

std::string joined(const std::vector<std::string>& lines, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += separator;
        text += lines[i];
    }
    return text;
}

}  // namespace

LogStorageOutput::LogStorageOutput(const std::filesystem::path& logsFolder, std::string_view name, int consoleFd,
                                   LogRotation rotation)
    : consoleFd_(consoleFd), file_(logsFolder / (std::string(name) + ".log"), rotation) {
    // The message reads errno as the failed opening left it, so no call that may change it belongs
    // in between.
    if (!file_.isOpen()) {
        std::fprintf(stderr, "cannot open the log file %s: %s\n", file_.path().c_str(), std::strerror(errno));
    }
}

LogStorageOutput::~LogStorageOutput() = default;

bool LogStorageOutput::isOpen() const {
    std::lock_guard lock(mutex_);
    return file_.isOpen();
}

void LogStorageOutput::output(const std::vector<std::string>& lines) {
    // Both are tried, so that a full disk does not hide the line from the
    // console nor a closed console from the file; the first failure is raised.
    std::exception_ptr failure;
    {
        // The lock ends with this block, so a slow console does not hold up threads that append to
        // the file. Console lines of two threads may therefore come in another order than in the
        // file.
        std::lock_guard lock(mutex_);
        try {
            file_.append(joined(lines, "\n") + "\n");
        } catch (...) {
            failure = std::current_exception();
        }
    }
    try {
        platform::RotatingFile::writeWhole(consoleFd_, joined(lines, "|") + "\n", "console");
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace logging
