/*
 * Creates a folder that belongs to this process alone and marks it as in use with a file lock held
 * until destruction. The constructor first sweeps folders left by dead processes, then makes its
 * own and locks it. The sweep judges a folder by its lock, and by the process id in its name when
 * the lock file can't be opened.
 */
#include "telvox_core/engine/private_folder.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <optional>
#include <string>
#include <system_error>

namespace telvox_core::engine {
namespace {

constexpr const char* lockName = "owner.lock";

// The process id in "telvox-core-<pid>-XXXXXX".
std::optional<pid_t> pidInName(std::string_view name) {
    if (!name.starts_with(PrivateFolder::namePrefix)) return std::nullopt;
    name.remove_prefix(PrivateFolder::namePrefix.size());
    pid_t pid = 0;
    const auto [end, error] = std::from_chars(name.data(), name.data() + name.size(), pid);
    // Digits must be followed by a dash: "telvox-core-4321-aB3xYz" gives 4321, while
    // "telvox-core-4321" and "telvox-core-x-1" give nothing.
    if (error != std::errc() || end == name.data() || end == name.data() + name.size() || *end != '-' || pid <= 0) {
        return std::nullopt;
    }
    return pid;
}

bool ownedByMe(const std::filesystem::path& folder) {
    struct stat status {};
    // lstat does not follow links, so a symbolic link with a matching name is not taken for a
    // folder.
    return ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid();
}

bool ownerIsGone(const std::filesystem::path& folder) {
    const int lock = ::open((folder / lockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (lock >= 0) {
        // The lock is only tried: closing the descriptor gives it up again.
        const bool free = ::flock(lock, LOCK_EX | LOCK_NB) == 0;
        ::close(lock);
        return free;
    }
    // A folder being made gets its lock right after it: its process tells.
    const auto pid = pidInName(folder.filename().string());
    // Signal 0 only tests for existence. Only ESRCH proves the process gone; EPERM means it runs
    // under another user.
    return pid && ::kill(*pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

void PrivateFolder::sweepLeftovers(const std::filesystem::path& temporary) {
    std::error_code error;
    // A directory that cannot be read yields no entries, so the sweep does nothing instead of
    // throwing.
    for (const auto& entry : std::filesystem::directory_iterator(temporary, error)) {
        const auto& folder = entry.path();
        if (!folder.filename().string().starts_with(namePrefix) || !ownedByMe(folder)) continue;
        if (ownerIsGone(folder)) std::filesystem::remove_all(folder, error);
    }
}

PrivateFolder::PrivateFolder(const std::filesystem::path& temporary) {
    sweepLeftovers(temporary);
    std::string pattern = (temporary / (std::string(namePrefix) + std::to_string(::getpid()) + "-XXXXXX")).string();
    // mkdtemp replaces the X's in pattern itself, which then holds the real path.
    if (!::mkdtemp(pattern.data())) {
        throw std::system_error(errno, std::generic_category(), "cannot create the core's folder");
    }
    path_ = pattern;
    lock_ = ::open((path_ / lockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        // Saved first, because closing and removing may overwrite errno.
        const int failure = errno;
        if (lock_ >= 0) ::close(lock_);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
        throw std::system_error(failure, std::generic_category(), "cannot lock the core's folder");
    }
}

PrivateFolder::~PrivateFolder() {
    std::error_code ignored;
    // Removed while the lock is still held, so another run's sweep does not take the folder for a
    // leftover meanwhile.
    std::filesystem::remove_all(path_, ignored);
    ::close(lock_);
}

}  // namespace telvox_core::engine
