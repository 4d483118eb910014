#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace store {

// Owner of one POSIX file descriptor of a box's files. Every failure raises a
// StoreError naming the file and the system's reason. Descriptors are
// close-on-exec so that child windows never inherit a box or its lock.
class FileHandle {
public:
    FileHandle() = default;
    FileHandle(FileHandle&& other) noexcept;
    FileHandle& operator=(FileHandle&& other) noexcept;
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle();

    // Opens a regular file with O_CLOEXEC and O_NOFOLLOW added: a symbolic
    // link or anything but a regular file at the path is refused, so that
    // nothing planted in the store's folder can make a box read, empty or
    // overwrite a file elsewhere. Files it creates are readable by the user
    // only.
    static FileHandle open(const std::filesystem::path& path, int flags);
    // Opens a folder for reading (to sync it); it may be reached through links.
    static FileHandle openFolder(const std::filesystem::path& path);

    int fd() const { return fd_; }
    const std::filesystem::path& path() const { return path_; }

    std::uint64_t size() const;
    std::vector<std::uint8_t> readAll() const;
    // Reads up to buffer.size() bytes at offset; fewer only at the end.
    std::size_t readAt(std::uint64_t offset, std::span<std::uint8_t> buffer) const;
    void writeAt(std::uint64_t offset, std::span<const std::uint8_t> bytes) const;
    void truncate(std::uint64_t size) const;
    void sync() const;
    void close();

    [[noreturn]] void fail(const std::string& action) const;

private:
    static FileHandle openDescriptor(const std::filesystem::path& path, int flags);

    int fd_ = -1;
    std::filesystem::path path_;
};

// Makes a rename inside the folder durable.
void syncDirectory(const std::filesystem::path& folder);

// Whether anything, a symbolic link included, is at the path.
bool fileExists(const std::filesystem::path& path);
// A missing file is not an error.
void removeFile(const std::filesystem::path& path);
// Replaces to when it exists. A link is moved itself, never what it points at.
void renameFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace store
