#include "app/core/box_store/lock_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "app/core/box_store/store_error.h"

namespace store {

namespace {

bool sameFile(int fd, const std::filesystem::path& path) {
    struct stat opened {}, named {};
    return ::fstat(fd, &opened) == 0 && ::stat(path.c_str(), &named) == 0 && opened.st_dev == named.st_dev &&
           opened.st_ino == named.st_ino;
}

}  // namespace

LockFile LockFile::acquire(const std::filesystem::path& path, std::string_view boxName) {
    // A holder that closes its box deletes the file while we may have it
    // open; the lock we then get is on a file nobody else will find, so we
    // try again on the file now at the path.
    for (int attempt = 0; attempt < 8; ++attempt) {
        auto handle = FileHandle::open(path, O_WRONLY | O_CREAT | O_TRUNC);
        int result;
        do {
            result = ::flock(handle.fd(), LOCK_EX | LOCK_NB);
        } while (result != 0 && errno == EINTR);
        if (result != 0 && errno == EWOULDBLOCK) {
            throw StoreError("The box \"" + std::string(boxName) + "\" is open in another process.");
        }
        if (result != 0) handle.fail("lock");
        if (sameFile(handle.fd(), path)) return LockFile(std::move(handle));
    }
    throw StoreError("Could not lock the box \"" + std::string(boxName) + "\": its lock file keeps changing.");
}

LockFile::~LockFile() {
    release();
}

void LockFile::release() {
    if (handle_.fd() < 0) return;
    ::unlink(handle_.path().c_str());
    handle_.close();
}

}  // namespace store
