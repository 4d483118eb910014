/*
 * Pins glibc's mmap and trim thresholds through mallopt, unless a walk over the process
 * environment meets an entry that already tunes malloc.
 */
#include "platform/core/malloc_thresholds.h"

#include <malloc.h>

extern char** environ;

namespace platform {
namespace {

// glibc's own starting values (DEFAULT_MMAP_THRESHOLD_MIN, DEFAULT_TRIM_THRESHOLD).
constexpr int kMmapThreshold = 128 * 1024;
constexpr int kTrimThreshold = 128 * 1024;

}  // namespace

bool tunesMalloc(std::string_view entry) {
    const auto equals = entry.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = entry.substr(0, equals);
    // The search starts at the "=", so GLIBC_TUNABLES=glibc.pthread.rseq=0 does not count as
    // tuning malloc.
    if (name == "GLIBC_TUNABLES") return entry.find("glibc.malloc.", equals) != std::string_view::npos;
    return name.starts_with("MALLOC_");
}

bool holdMallocThresholds() {
    for (char** entry = environ; entry && *entry; ++entry) {
        if (tunesMalloc(*entry)) return false;
    }
    // Setting either threshold also stops glibc from adjusting them itself.
    return mallopt(M_MMAP_THRESHOLD, kMmapThreshold) == 1 && mallopt(M_TRIM_THRESHOLD, kTrimThreshold) == 1;
}

}  // namespace platform
