#pragma once

#include <filesystem>
#include <string_view>

#include "app/core/box_store/file_handle.h"

namespace store {

// A box's lock file, held with a non-blocking exclusive lock while the box is
// open. The lock belongs to the process: it ends when the process does, so a
// lock file left behind by a crash is simply taken over.
class LockFile {
public:
    // Fails at once when another process (or another open of the same box)
    // holds the lock.
    static LockFile acquire(const std::filesystem::path& path, std::string_view boxName);

    LockFile(LockFile&&) noexcept = default;
    LockFile& operator=(LockFile&&) = delete;
    ~LockFile();

    // Deletes the file, then gives up the lock.
    void release();

private:
    explicit LockFile(FileHandle handle) : handle_(std::move(handle)) {}

    FileHandle handle_;
};

}  // namespace store
