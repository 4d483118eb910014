#pragma once

// What a test reads of its own process's memory, to bound what a flood leaves
// behind.

#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "tests/support/sanitizer_build.h"

namespace test_support {

// The resident memory of this process, in bytes.
inline std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0;
    std::int64_t resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The most resident memory this process had since it started or since the
// last resetPeakResident, in bytes: what a peak that is given back at once
// still cost.
inline std::int64_t peakResidentBytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("VmHWM:")) return std::stoll(line.substr(6)) * 1024;
    }
    return 0;
}

// Makes the present resident memory the peak; false where the kernel does not
// let the process.
inline bool resetPeakResident() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return clear.good();
}

#if defined(CORVALA_ADDRESS_SANITIZER) || defined(CORVALA_THREAD_SANITIZER)
// The sanitizers' allocator stands in for malloc's, whose statistics stay empty.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

// The bytes this process holds from malloc: what its code keeps, without what
// the allocator kept of a peak to reuse (which resident memory counts).
inline std::int64_t heapBytesInUse() {
#if defined(CORVALA_ADDRESS_SANITIZER) || defined(CORVALA_THREAD_SANITIZER)
    return static_cast<std::int64_t>(__sanitizer_get_current_allocated_bytes());
#else
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
#endif
}

}  // namespace test_support
