#pragma once

#include <sys/resource.h>

namespace test_support {

// The soft limit on open descriptors that a desktop session starts programs
// with (1,024), for this process and the processes it starts, for as long as
// it lives; then the limits as they were.
class DesktopDescriptorLimit {
public:
    static constexpr rlim_t kSoftLimit = 1024;

    DesktopDescriptorLimit() {
        ::getrlimit(RLIMIT_NOFILE, &before_);
        rlimit desktop = before_;
        desktop.rlim_cur = kSoftLimit;
        ::setrlimit(RLIMIT_NOFILE, &desktop);
    }
    ~DesktopDescriptorLimit() { ::setrlimit(RLIMIT_NOFILE, &before_); }
    DesktopDescriptorLimit(const DesktopDescriptorLimit&) = delete;
    DesktopDescriptorLimit& operator=(const DesktopDescriptorLimit&) = delete;

    // The hard limit, which a program may raise its soft one to.
    rlim_t hardLimit() const { return before_.rlim_max; }

private:
    rlimit before_{};
};

}  // namespace test_support
