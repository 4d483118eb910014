#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory_resource>
#include <string>
#include <vector>

#include "platform/core/bulk_arena.h"

namespace {

bool mapped(const void* address) {
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    unsigned char resident = 0;
    return mincore(reinterpret_cast<void*>(reinterpret_cast<std::uintptr_t>(address) / page * page), 1, &resident) == 0;
}

// Pieces of every size and alignment come aligned and apart, from blocks
// that grow as the pieces do (a piece larger than any block included).
TEST(BulkArena, HandsOutAlignedPiecesApart) {
    platform::BulkArena arena;
    struct Piece {
        std::uintptr_t start;
        std::size_t size;
    };
    std::vector<Piece> pieces;
    for (const std::size_t alignment : {1, 8, 16, 64, 4096}) {
        for (const std::size_t size : {1, 24, 4000, 300000, 1000000}) {
            auto* piece = static_cast<unsigned char*>(arena.allocate(size, alignment));
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(piece) % alignment, 0u) << size << " at " << alignment;
            std::memset(piece, 0xab, size);
            pieces.push_back({reinterpret_cast<std::uintptr_t>(piece), size});
        }
    }
    const std::size_t huge = std::size_t{40} << 20;
    auto* large = static_cast<unsigned char*>(arena.allocate(huge, 16));
    large[0] = large[huge - 1] = 1;
    pieces.push_back({reinterpret_cast<std::uintptr_t>(large), huge});
    std::ranges::sort(pieces, {}, &Piece::start);
    for (std::size_t i = 1; i < pieces.size(); ++i) {
        EXPECT_GE(pieces[i].start, pieces[i - 1].start + pieces[i - 1].size);
    }
}

// Containers built in an arena hold their memory until it is destroyed,
// and then every page goes back at once.
TEST(BulkArena, GivesItsPagesBackWholeWhenDestroyed) {
    const std::size_t before = platform::BulkArena::usedByAll();
    const char* first = nullptr;
    const char* last = nullptr;
    {
        platform::BulkArena arena;
        std::pmr::vector<std::pmr::string> texts(&arena);
        for (int n = 0; n < 100000; ++n) {
            const std::string text = "a text longer than a string holds in itself " + std::to_string(n);
            texts.emplace_back(std::string_view(text));
        }
        texts.erase(texts.begin(), texts.begin() + 50000);
        first = texts.front().data();
        last = texts.back().data();
        EXPECT_EQ(texts.back(), "a text longer than a string holds in itself 99999");
        EXPECT_GE(arena.used(), std::size_t{100000} * 45);
        EXPECT_EQ(platform::BulkArena::usedByAll() - before, arena.used());
        EXPECT_TRUE(mapped(first) && mapped(last));
    }
    EXPECT_EQ(platform::BulkArena::usedByAll(), before);
    EXPECT_FALSE(mapped(first));
    EXPECT_FALSE(mapped(last));
}

}  // namespace
