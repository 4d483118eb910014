#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "telvox_core/abi.h"

namespace telvox {

// A sound device; `driver` "error" marks a failed query.
struct AudioDevInfo {
    std::string name;
    std::string desc;
    uint32_t inputCount = 0;
    uint32_t outputCount = 0;
    std::string driver;
    int32_t id = 0;

    friend bool operator==(const AudioDevInfo&, const AudioDevInfo&) = default;
};

// Reads every field; the handle stays with its holder.
AudioDevInfo pjprojectBindsAudiodevinfoFromFfi(telvox_handle info);

// A list of them, in the core's order; the list handle stays with its holder.
std::vector<AudioDevInfo> telvoxCorelistofPjprojectBindsAudiodevinfoFromFfi(telvox_handle list);

}  // namespace telvox
