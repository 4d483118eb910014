#pragma once

// Memory for a large value that one thread builds and that is dropped whole
// (a directory's records, lookups and search index). It hands out memory
// from blocks it maps for itself, one after another, never gives a piece
// back on its own and unmaps every block when it is destroyed: the pages go
// back to the system at once, whatever malloc keeps, and building or
// dropping the value takes none of malloc's locks, which other threads (the
// GUI thread's paints) wait on. One thread at a time may allocate; a
// container's frees are no-ops and may come from any thread.

#include <cstddef>
#include <memory_resource>
#include <vector>

namespace platform {

class BulkArena final : public std::pmr::memory_resource {
public:
    BulkArena() = default;
    ~BulkArena() override;
    BulkArena(const BulkArena&) = delete;
    BulkArena& operator=(const BulkArena&) = delete;

    // The bytes handed out by this arena, alignment padding included.
    std::size_t used() const { return used_; }
    // The bytes handed out by the arenas of the process that are alive.
    static std::size_t usedByAll();

private:
    struct Block {
        void* start = nullptr;
        std::size_t size = 0;
    };

    void* do_allocate(std::size_t bytes, std::size_t alignment) override;
    void do_deallocate(void*, std::size_t, std::size_t) override {}
    bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return &other == this; }

    std::vector<Block> blocks_;
    std::byte* next_ = nullptr;
    std::byte* end_ = nullptr;
    std::size_t used_ = 0;
};

}  // namespace platform
