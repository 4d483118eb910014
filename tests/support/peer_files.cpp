/*
 * Locates files of the peers' source folder and manages each peer's temporary folder: make it,
 * read what was written there, remove it.
 */
#include "tests/support/peer_files.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {

std::string peerFile(const std::string& relative) {
    return std::string(CORVALA_PEERS_DIR) + "/" + relative;
}

std::string makeTempFolder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    // mkdtemp replaces the six X's inside pattern itself, so pattern then holds the real folder's
    // name.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot create a temporary folder");
    return pattern;
}

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

void removeTempFolder(const std::string& folder) {
    if (std::getenv("TELVOX_KEEP_TEST_FILES")) return;
    // With an error_code, a failed removal does not throw.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

}  // namespace test_support
