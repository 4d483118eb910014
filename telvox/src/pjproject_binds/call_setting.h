#pragma once

#include <cstdint>
#include <vector>

#include "telvox_core/abi.h"

namespace telvox {

// The media setting of a call operation, also read as part of CallInfo.
struct CallSetting {
    uint32_t flag = 0;
    uint32_t reqKeyframeMethod = 0;
    uint32_t audioCount = 0;
    uint32_t videoCount = 0;
    std::vector<int32_t> mediaDir;

    friend bool operator==(const CallSetting&, const CallSetting&) = default;
};

// Reads every field; the handle stays with its holder.
CallSetting pjprojectBindsCallsettingFromFfi(telvox_handle setting);
// A new handle owned by the caller, who releases it after the core call.
telvox_handle pjprojectBindsCallsettingToFfi(const CallSetting& value);

}  // namespace telvox
