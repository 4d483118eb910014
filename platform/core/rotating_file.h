#pragma once

// A log file that stays within a bound: appended to (readable by its owner
// only), and past its size renamed "<file>.1" (older ones move up to
// "<file>.<keptFiles>", the oldest is dropped) while a new one is begun.
// Processes that append to the same file rotate it one at a time (under a
// lock on its folder), and one whose file another rotated follows it to the
// new file. Not synchronised: one thread at a time, or under the owner's lock.

#include <cstdint>
#include <filesystem>
#include <string_view>

namespace platform {

struct LogRotation {
    std::uintmax_t maxBytes = 8 * 1024 * 1024;
    int keptFiles = 3;
};

class RotatingFile {
public:
    // A file that cannot be opened leaves the object closed, with errno set.
    RotatingFile(std::filesystem::path path, LogRotation rotation);
    ~RotatingFile();
    RotatingFile(const RotatingFile&) = delete;
    RotatingFile& operator=(const RotatingFile&) = delete;

    // Writes `text` with one write(), after rotating a full file, so that
    // writers sharing the file never split each other's records. Throws
    // std::system_error (or std::runtime_error on a short write).
    void append(std::string_view text);

    bool isOpen() const { return fd_ >= 0; }
    const std::filesystem::path& path() const { return path_; }

    // Writes all of `text` with one write(); a short write is an error rather
    // than a second write that another writer could slip in front of.
    static void writeWhole(int fd, std::string_view text, const char* what);

private:
    void rotateWhenFull();

    const std::filesystem::path path_;
    const LogRotation rotation_;
    int fd_ = -1;
};

}  // namespace platform
