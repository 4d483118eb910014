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
void pjprojectBindsCodecinfoReleaseFfiHandle(telvox_handle info);

std::vector<CodecInfo> telvoxCorelistofPjprojectBindsCodecinfoFromFfi(telvox_handle list);
void telvoxCorelistofPjprojectBindsCodecinfoReleaseFfiHandle(telvox_handle list);

}  // namespace telvox
