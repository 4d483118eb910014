/*
 * Reads and raises the soft descriptor limit through getrlimit and setrlimit, and counts the open
 * descriptors as entries of /proc/self/fd.
 */
#include "platform/core/descriptors.h"

#include <sys/resource.h>

#include <filesystem>
#include <system_error>

namespace platform {

namespace {

rlimit descriptorLimit() {
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    return limit;
}

}  // namespace

long raiseDescriptorLimit() {
    rlimit limit = descriptorLimit();
    if (limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
    // Read afresh, so a refused setrlimit yields the limit still in force.
    return static_cast<long>(descriptorLimit().rlim_cur);
}

// With a limit of 1024 and 11 entries listed, 1014 are left.
long descriptorsLeft() {
    std::error_code error;
    long open = 0;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end; it.increment(error)) {
        ++open;
    }
    // The listing's own descriptor was counted while it was open.
    return static_cast<long>(descriptorLimit().rlim_cur) - (open - 1);
}

}  // namespace platform
