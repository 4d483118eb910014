#pragma once

#include <chrono>
#include <filesystem>
#include <string>

namespace telvox_core::engine {

// The file a call recording goes to: "<date>_<time>_<remote user>_<call id>"
// in the records folder, "-2", "-3" ... for later recordings of the same call.
// The remote user is reduced to letters, digits, "+", "-" and "_", so that no
// received text can change the path.
std::filesystem::path recordingPath(const std::filesystem::path& folder, std::chrono::system_clock::time_point started,
                                    const std::string& remoteUser, int callId, int take);

}  // namespace telvox_core::engine
