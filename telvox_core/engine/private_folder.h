#pragma once

#include <filesystem>
#include <string_view>

namespace telvox_core::engine {

// The folder for what liblinphone writes whatever it is told (its settings,
// ZRTP secrets, logs): "telvox-core-<pid>-XXXXXX" in the temporary
// directory, the user's alone, removed with this object. The process keeps a
// lock on the folder's "owner.lock" while it lives; the lock goes with the
// process however it ends, so a later run tells a folder whose process died
// (killed, crashed) from one in use, and removes the former.
class PrivateFolder {
public:
    static constexpr std::string_view namePrefix = "telvox-core-";

    // Removes this user's leftovers in `temporary` first (sweepLeftovers).
    explicit PrivateFolder(const std::filesystem::path& temporary = std::filesystem::temp_directory_path());
    ~PrivateFolder();
    PrivateFolder(const PrivateFolder&) = delete;
    PrivateFolder& operator=(const PrivateFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

    // Removes the folders of this user's earlier runs in `temporary` whose
    // process is gone: their lock is free, or, lacking a lock, the process
    // their name gives has ended. Folders of other users, and ones whose
    // process cannot be told, stay.
    static void sweepLeftovers(const std::filesystem::path& temporary);

private:
    std::filesystem::path path_;
    int lock_ = -1;
};

}  // namespace telvox_core::engine
