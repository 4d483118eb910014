#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "telvox_core/abi.h"

namespace telvox {

// A video device; `driver` "error" marks a failed query.
struct VideoDevInfo {
    std::string name;
    std::string driver;
    int32_t id = 0;

    friend bool operator==(const VideoDevInfo&, const VideoDevInfo&) = default;
};

// Reads every field; the handle stays with its holder.
VideoDevInfo pjprojectBindsVideodevinfoFromFfi(telvox_handle info);

// A list of them, in the core's order; the list handle stays with its holder.
std::vector<VideoDevInfo> telvoxCorelistofPjprojectBindsVideodevinfoFromFfi(telvox_handle list);

}  // namespace telvox
