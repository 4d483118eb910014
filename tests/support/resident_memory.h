#pragma once

// What a test reads of its own process's memory, to bound what a flood leaves
// behind.

#include <malloc.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>

namespace test_support {

// The resident memory of this process, in bytes.
inline std::int64_t residentBytes() {
    std::ifstream statm("/proc/self/statm");
    std::int64_t pages = 0;
    std::int64_t resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// The bytes this process holds from malloc: what its code keeps, without what
// the allocator kept of a peak to reuse (which resident memory counts).
inline std::int64_t heapBytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return static_cast<std::int64_t>(info.uordblks + info.hblkhd);
}

}  // namespace test_support
