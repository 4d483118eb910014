#include "app/core/logging/window_log.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "platform/core/private_file.h"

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

// An exclusive lock on a folder (flock), held while it lives; without the
// folder, no lock.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

private:
    int fd_;
};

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
    : path_(logsFolder / (std::string(name) + ".log")), consoleFd_(consoleFd), rotation_(rotation) {
    fd_ = platform::openPrivateAppendFile(path_);
    if (fd_ < 0) {
        std::fprintf(stderr, "cannot open the log file %s: %s\n", path_.c_str(), std::strerror(errno));
    }
}

LogStorageOutput::~LogStorageOutput() {
    if (fd_ >= 0) ::close(fd_);
}

bool LogStorageOutput::isOpen() const {
    std::lock_guard lock(mutex_);
    return fd_ >= 0;
}

void LogStorageOutput::rotateWhenFull() {
    struct stat own {};
    if (::fstat(fd_, &own) != 0 || static_cast<std::uintmax_t>(own.st_size) < rotation_.maxBytes) return;
    // Windows sharing the file rotate it one at a time, under a lock on the folder.
    FolderLock lock(path_.parent_path());
    struct stat current {};
    const bool rotatedByAnother =
        ::stat(path_.c_str(), &current) != 0 || current.st_ino != own.st_ino || current.st_dev != own.st_dev;
    if (!rotatedByAnother) {
        const auto numbered = [this](int number) { return path_.string() + "." + std::to_string(number); };
        for (int number = rotation_.keptFiles; number > 1; --number) {
            ::rename(numbered(number - 1).c_str(), numbered(number).c_str());
        }
        if (::rename(path_.c_str(), numbered(1).c_str()) != 0) {
            throw std::system_error(errno, std::generic_category(), "log file rotation");
        }
    }
    const int next = platform::openPrivateAppendFile(path_);
    if (next < 0) throw std::system_error(errno, std::generic_category(), "log file after rotation");
    ::close(fd_);
    fd_ = next;
}

void LogStorageOutput::output(const std::vector<std::string>& lines) {
    // Both are tried, so that a full disk does not hide the line from the
    // console nor a closed console from the file; the first failure is raised.
    std::exception_ptr failure;
    {
        std::lock_guard lock(mutex_);
        if (fd_ >= 0) {
            try {
                rotateWhenFull();
                writeWhole(fd_, joined(lines, "\n") + "\n", "log file");
            } catch (...) {
                failure = std::current_exception();
            }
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
