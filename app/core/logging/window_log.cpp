#include "app/core/logging/window_log.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>

namespace logging {

bool CorvalaLogFilter::shouldLog(const LogEvent& event) const {
    return !byLogLevel_ || levelNumber(event.level) <= logLevel();
}

void CorvalaLogFilter::setLogLevel(std::optional<std::int64_t> stored) {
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

// One write() of the whole text: a short write is an error rather than a
// second write that another window's line could slip in front of.
void writeWhole(int fd, const std::string& text, const char* what) {
    ssize_t written;
    do {
        written = ::write(fd, text.data(), text.size());
    } while (written < 0 && errno == EINTR);
    if (written < 0) throw std::system_error(errno, std::generic_category(), what);
    if (static_cast<std::size_t>(written) != text.size()) {
        throw std::runtime_error(std::string(what) + ": only " + std::to_string(written) + " of " +
                                 std::to_string(text.size()) + " bytes written");
    }
}

std::string joined(const std::vector<std::string>& lines, std::string_view separator) {
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) text += separator;
        text += lines[i];
    }
    return text;
}

}  // namespace

LogStorageOutput::LogStorageOutput(const std::filesystem::path& logsFolder, std::string_view name, int consoleFd)
    : path_(logsFolder / (std::string(name) + ".log")), consoleFd_(consoleFd) {
    do {
        fd_ = ::open(path_.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        std::fprintf(stderr, "cannot open the log file %s: %s\n", path_.c_str(), std::strerror(errno));
    }
}

LogStorageOutput::~LogStorageOutput() {
    if (fd_ >= 0) ::close(fd_);
}

void LogStorageOutput::output(const std::vector<std::string>& lines) {
    // Both are tried, so that a full disk does not hide the line from the
    // console nor a closed console from the file; the first failure is raised.
    std::exception_ptr failure;
    if (fd_ >= 0) {
        try {
            writeWhole(fd_, joined(lines, "\n") + "\n", "log file");
        } catch (...) {
            failure = std::current_exception();
        }
    }
    try {
        writeWhole(consoleFd_, joined(lines, "|") + "\n", "console");
    } catch (...) {
        if (!failure) failure = std::current_exception();
    }
    if (failure) std::rethrow_exception(failure);
}

}  // namespace logging
