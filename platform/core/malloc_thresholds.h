#pragma once

// glibc's malloc raises its mmap threshold to the size of each large block
// freed (up to 32 MiB), and the free space it keeps at an arena's top to
// twice that. Once a directory's first load has freed its replies, the
// replies, decoded records and conversions of later loads come from the
// arenas of the threads that make them, and what they free there stays
// resident: a process that reloads a large directory grew by a fifth and
// more. Held at glibc's starting values, blocks from 128 KiB up are mapped
// on their own and unmapped when freed (outside any arena's lock).

#include <string_view>

namespace platform {

// Holds malloc's mmap and trim thresholds at glibc's starting values, unless
// the environment tunes malloc (GLIBC_TUNABLES naming glibc.malloc, or a
// MALLOC_* variable): then what it says holds. True when it held them. Call
// it where the process starts, before any thread.
bool holdMallocThresholds();

// Whether an environment entry ("NAME=value") tunes malloc.
bool tunesMalloc(std::string_view entry);

}  // namespace platform
