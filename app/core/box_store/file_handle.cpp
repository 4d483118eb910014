/*
 * Wraps POSIX calls on one descriptor, plus a few path operations, and turns failures into
 * exceptions carrying the errno text. Both ways of opening go through openDescriptor; from then on
 * the handle owns the descriptor and closes it on destruction, also when a later check throws.
 * Reads and writes take explicit offsets, so they neither use nor move a file position.
 */
#include "app/core/box_store/file_handle.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/core/box_store/store_error.h"

namespace store {

namespace {

[[noreturn]] void failFor(const std::filesystem::path& path, const std::string& action, int error) {
    throw StoreError("Could not " + action + " " + path.string() + ": " + std::strerror(error));
}

}  // namespace

FileHandle::FileHandle(FileHandle&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), path_(std::move(other.path_)) {}

FileHandle& FileHandle::operator=(FileHandle&& other) noexcept {
    if (this != &other) {
        // The descriptor held so far is released first, or it would leak; the self test keeps a
        // handle from closing its own file.
        close();
        fd_ = std::exchange(other.fd_, -1);
        path_ = std::move(other.path_);
    }
    return *this;
}

FileHandle::~FileHandle() {
    close();
}

FileHandle FileHandle::openDescriptor(const std::filesystem::path& path, int flags) {
    FileHandle handle;
    handle.path_ = path;
    do {
        handle.fd_ = ::open(path.c_str(), flags | O_CLOEXEC, 0600);
    } while (handle.fd_ < 0 && errno == EINTR);
    if (handle.fd_ < 0 && errno == ELOOP && (flags & O_NOFOLLOW) != 0) {
        throw StoreError("Could not open " + path.string() + ": it is a symbolic link");
    }
    if (handle.fd_ < 0) failFor(path, "open", errno);
    return handle;
}

FileHandle FileHandle::open(const std::filesystem::path& path, int flags) {
    // O_NONBLOCK keeps a FIFO at the path from stalling the open until it is refused.
    FileHandle handle = openDescriptor(path, flags | O_NOFOLLOW | O_NONBLOCK);
    struct stat status {};
    // Inspecting the open descriptor instead of the path means the file checked is the one used
    // afterwards.
    if (::fstat(handle.fd_, &status) != 0) handle.fail("inspect");
    if (!S_ISREG(status.st_mode)) throw StoreError("Could not open " + path.string() + ": it is not a regular file");
    // Non-blocking mode has done its work once the type is known; the other status flags are kept.
    if (::fcntl(handle.fd_, F_SETFL, ::fcntl(handle.fd_, F_GETFL) & ~O_NONBLOCK) != 0) handle.fail("open");
    return handle;
}

FileHandle FileHandle::openFolder(const std::filesystem::path& path) {
    return openDescriptor(path, O_RDONLY | O_DIRECTORY);
}

void FileHandle::fail(const std::string& action) const {
    // errno must still be that of the failed call, so no other system call may come in between.
    failFor(path_, action, errno);
}

std::uint64_t FileHandle::size() const {
    struct stat status {};
    if (::fstat(fd_, &status) != 0) fail("inspect");
    return static_cast<std::uint64_t>(status.st_size);
}

std::vector<std::uint8_t> FileHandle::readAll() const {
    std::vector<std::uint8_t> bytes(size());
    // If the file shrank after size() was taken, the unread tail is cut off instead of staying as
    // zeros.
    bytes.resize(readAt(0, bytes));
    return bytes;
}

std::size_t FileHandle::readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const {
    std::size_t done = 0;
    while (done < buffer.size()) {
        // A short read continues where it stopped: 4 of 10 bytes read at offset 100 leave 6 to
        // read at 104.
        ssize_t count = ::pread(fd_, buffer.data() + done, buffer.size() - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) fail("read");
        if (count == 0) break;
        done += static_cast<std::size_t>(count);
    }
    return done;
}

void FileHandle::writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) const {
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t count = ::pwrite(fd_, bytes.data() + done, bytes.size() - done, static_cast<off_t>(offset + done));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) fail("write");
        done += static_cast<std::size_t>(count);
    }
}

void FileHandle::truncate(std::uint64_t size) const {
    int result;
    do {
        result = ::ftruncate(fd_, static_cast<off_t>(size));
    } while (result != 0 && errno == EINTR);
    if (result != 0) fail("truncate");
}

void FileHandle::sync() const {
    if (::fsync(fd_) != 0) fail("sync");
}

void FileHandle::close() {
    // fd_ becomes -1 before the system call, so a second close or the destructor does nothing.
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
}

void syncDirectory(const std::filesystem::path& folder) {
    FileHandle::openFolder(folder).sync();
}

bool fileExists(const std::filesystem::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) return true;
    // Other errors, such as a denied search permission, leave the answer unknown and must not pass
    // for absence.
    if (errno != ENOENT) failFor(path, "inspect", errno);
    return false;
}

void removeFile(const std::filesystem::path& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) failFor(path, "delete", errno);
}

void renameFile(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) != 0) failFor(from, "rename", errno);
}

}  // namespace store
