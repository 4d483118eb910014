#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "telvox_core/abi.h"

namespace telvox {

// One codec of the engine, as the core lists it.
struct CodecInfo {
    std::string codecId;
    uint8_t priority = 0;
    std::string desc;

    friend bool operator==(const CodecInfo&, const CodecInfo&) = default;
};

// Reads every field; the handle stays with its holder.
CodecInfo pjprojectBindsCodecinfoFromFfi(telvox_handle info);

// A list of them, in the core's order; the list handle stays with its holder.
std::vector<CodecInfo> telvoxCorelistofPjprojectBindsCodecinfoFromFfi(telvox_handle list);

}  // namespace telvox
