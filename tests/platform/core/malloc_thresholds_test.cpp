#include "platform/core/malloc_thresholds.h"

#include <gtest/gtest.h>
#include <malloc.h>

#include <cstdlib>
#include <string_view>

#include "tests/support/sanitizer_build.h"

namespace {

TEST(MallocThresholdsTest, TheEnvironmentsOwnTuningHolds) {
    const struct {
        std::string_view entry;
        bool tunes;
    } cases[] = {
        {"GLIBC_TUNABLES=glibc.malloc.mmap_threshold=4096", true},
        {"GLIBC_TUNABLES=glibc.rtld.nns=2:glibc.malloc.arena_max=2", true},
        {"GLIBC_TUNABLES=glibc.rtld.nns=2", false},
        {"MALLOC_ARENA_MAX=2", true},
        {"MALLOC_MMAP_THRESHOLD_=65536", true},
        {"MALLOCATE=1", false},
        {"HOME=/home/u", false},
        {"GLIBC_TUNABLES", false},
    };
    for (const auto& example : cases) EXPECT_EQ(platform::tunesMalloc(example.entry), example.tunes) << example.entry;
}

// A large block freed no longer raises the threshold: the next block of a
// size below the freed one is still mapped on its own, and its pages go back
// when it is freed.
TEST(MallocThresholdsTest, LargeBlocksStayMappedAfterALargerOneIsFreed) {
#if defined(CORVALA_ADDRESS_SANITIZER) || defined(CORVALA_THREAD_SANITIZER)
    GTEST_SKIP() << "the sanitizer's allocator replaces malloc";
#else
    if (!platform::holdMallocThresholds()) GTEST_SKIP() << "the environment tunes malloc";
    // Volatile, so that the compiler keeps each malloc and free.
    void* volatile large = std::malloc(std::size_t{8} << 20);
    std::free(large);
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* volatile block = std::malloc(std::size_t{1} << 20);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + (std::size_t{1} << 20));
    std::free(block);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
#endif
}

}  // namespace
