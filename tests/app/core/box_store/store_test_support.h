#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "app/core/box_store/box_store.h"
#include "app/core/box_store/store_error.h"
#include "tests/app/core/box_store/frame_bytes.h"
#include "tests/app/core/box_store/test_records.h"

namespace store {

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

Bytes readFile(const std::filesystem::path& path);
void writeFile(const std::filesystem::path& path, const Bytes& bytes);
std::filesystem::path goldenFile(const std::string& name);

// The message of the StoreError that action raises, or "no error".
template <typename Action>
std::string errorOf(Action&& action) {
    try {
        action();
    } catch (const StoreError& error) {
        return error.what();
    }
    return "no error";
}


// A store whose console lines are collected.
struct StoreWithConsole {
    explicit StoreWithConsole(const std::filesystem::path& folder) : store(folder) {
        store.setConsole([this](std::string_view line) { console.emplace_back(line); });
    }
    BoxStore store;
    std::vector<std::string> console;
};

}  // namespace store
