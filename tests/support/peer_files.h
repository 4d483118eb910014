#pragma once

#include <string>

namespace test_support {

// A file of tests/peers (sipp scenarios, kamailio configurations).
std::string peerFile(const std::string& relative);
// A new empty folder under the temporary directory, for one peer's files.
std::string makeTempFolder(const std::string& prefix);
// Removes a peer's folder, unless TELVOX_KEEP_TEST_FILES asks to keep it for a look after a failure.
void removeTempFolder(const std::string& folder);
// A file's whole text (a peer's log, a configuration); empty when it cannot be read.
std::string fileText(const std::string& path);

}  // namespace test_support
