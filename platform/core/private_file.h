#pragma once

// Files that hold what only their user may read (logs with SIP traffic and
// chat texts): made and kept readable and writable by the owner alone.
// Header-only, so that the SIP core's library uses it without linking more.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

namespace platform {

// Opens `path` for appending, creating it when missing, and sets its mode to
// 0600 also when it existed with a looser one. The descriptor is closed on
// exec. -1 with errno set when it cannot be opened or its mode not set.
inline int openPrivateAppendFile(const std::filesystem::path& path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    // The mode given to open() counts only for a file it creates.
    if (::fchmod(fd, 0600) != 0) {
        const int error = errno;
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace platform
