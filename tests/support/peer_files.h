#pragma once

#include <string>

namespace test_support {

// A file of tests/peers (sipp scenarios, kamailio configurations).
std::string peerFile(const std::string& relative);
// A new empty folder under the temporary directory, for one peer's files.
std::string makeTempFolder(const std::string& prefix);
// Removes a peer's folder, unless TELVOX_KEEP_TEST_FILES asks to keep it for a look after a failure.
void removeTempFolder(const std::string& folder);

}  // namespace test_support
