/*
 * Gives the store's tests their own temporary folders, whole-file reading and writing, and the
 * paths of the golden files.
 */
#include "tests/app/core/box_store/store_test_support.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace store {

TempFolder::TempFolder() {
    // mkdtemp replaces the six X in place, so it needs a string it may change.
    std::string pattern = (std::filesystem::temp_directory_path() / "corvala-store-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    // Taking an error code keeps remove_all from throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

Bytes readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as empty.
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

void writeFile(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::filesystem::path goldenFile(const std::string& name) {
    return std::filesystem::path(CORVALA_STORE_GOLDEN_DIR) / name;
}

}  // namespace store
