/*
 * Appends each text to a log file with a single write, first moving a full file aside. Fullness is
 * read from the held descriptor, and only then is the folder locked and the path compared with
 * that descriptor. If both are the same file, the numbered files are shifted; otherwise the object
 * just opens what the path now names.
 */
#include "platform/core/rotating_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <system_error>

#include "platform/core/private_file.h"

namespace platform {
namespace {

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

}  // namespace

RotatingFile::RotatingFile(std::filesystem::path path, LogRotation rotation)
    : path_(std::move(path)), rotation_(rotation), fd_(openPrivateAppendFile(path_)) {}

RotatingFile::~RotatingFile() {
    if (fd_ >= 0) ::close(fd_);
}

void RotatingFile::writeWhole(int fd, std::string_view text, const char* what) {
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

void RotatingFile::append(std::string_view text) {
    if (fd_ < 0) return;
    rotateWhenFull();
    writeWhole(fd_, text, "log file");
}

void RotatingFile::rotateWhenFull() {
    struct stat own {};
    if (::fstat(fd_, &own) != 0 || static_cast<std::uintmax_t>(own.st_size) < rotation_.maxBytes) return;
    FolderLock lock(path_.parent_path());
    struct stat current {};
    // Another process may have rotated during the wait for the lock; renaming again would push its
    // new, nearly empty file to ".1".
    const bool rotatedByAnother =
        ::stat(path_.c_str(), &current) != 0 || current.st_ino != own.st_ino || current.st_dev != own.st_dev;
    if (!rotatedByAnother) {
        const auto numbered = [this](int number) { return path_.string() + "." + std::to_string(number); };
        // With keptFiles 3, ".2" replaces ".3", then ".1" becomes ".2": highest first, so that
        // none is overwritten before it has moved. A rename that fails because a number does not
        // exist yet is ignored.
        for (int number = rotation_.keptFiles; number > 1; --number) {
            ::rename(numbered(number - 1).c_str(), numbered(number).c_str());
        }
        if (::rename(path_.c_str(), numbered(1).c_str()) != 0) {
            throw std::system_error(errno, std::generic_category(), "log file rotation");
        }
    }
    // The old descriptor is closed only once the new one is open, so a failure here leaves fd_
    // usable and the next append tries again.
    const int next = openPrivateAppendFile(path_);
    if (next < 0) throw std::system_error(errno, std::generic_category(), "log file after rotation");
    ::close(fd_);
    fd_ = next;
}

}  // namespace platform
