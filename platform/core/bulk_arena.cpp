#include "platform/core/bulk_arena.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <new>

namespace platform {
namespace {

// Blocks double from the first size up to the largest; a larger request
// gets a block of its own. The unused end of a block is never touched, so
// it costs address space, not memory.
constexpr std::size_t kFirstBlock = std::size_t{256} << 10;
constexpr std::size_t kLargestBlock = std::size_t{32} << 20;
constexpr std::size_t kPage = 4096;

std::atomic_size_t usedInProcess{0};

}  // namespace

BulkArena::~BulkArena() {
    for (const Block& block : blocks_) munmap(block.start, block.size);
    usedInProcess -= used_;
}

std::size_t BulkArena::usedByAll() { return usedInProcess; }

void* BulkArena::do_allocate(std::size_t bytes, std::size_t alignment) {
    bytes = std::max<std::size_t>(bytes, 1);
    void* place = next_;
    std::size_t room = static_cast<std::size_t>(end_ - next_);
    if (!std::align(alignment, bytes, place, room)) {
        const std::size_t grown = blocks_.empty() ? kFirstBlock : std::min(blocks_.back().size * 2, kLargestBlock);
        const std::size_t size = std::max(grown, (bytes + alignment + kPage - 1) / kPage * kPage);
        void* start = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (start == MAP_FAILED) throw std::bad_alloc();
        blocks_.push_back({start, size});
        next_ = static_cast<std::byte*>(start);
        end_ = next_ + size;
        place = next_;
        room = size;
        std::align(alignment, bytes, place, room);
    }
    const auto taken = static_cast<std::size_t>(static_cast<std::byte*>(place) + bytes - next_);
    next_ += taken;
    used_ += taken;
    usedInProcess += taken;
    return place;
}

}  // namespace platform
