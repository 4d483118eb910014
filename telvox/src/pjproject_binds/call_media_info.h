#pragma once

#include <cstdint>
#include <vector>

#include "telvox/src/pjproject_binds/pjmedia_dir.h"
#include "telvox/src/pjproject_binds/pjmedia_type.h"
#include "telvox/src/pjproject_binds/pjsua_call_media_status.h"
#include "telvox_core/abi.h"

namespace telvox {

// One media stream of a call, copied out of the core.
struct CallMediaInfo {
    uint32_t index = 0;
    PjmediaType type = PjmediaType::pjmediaTypeNone;
    PjmediaDir dir = PjmediaDir::pjmediaDirNone;
    PjsuaCallMediaStatus status = PjsuaCallMediaStatus::pjsuaCallMediaNone;
    int32_t audioConfSlot = -1;
    int32_t videoIncomingWindowId = -1;
    int32_t videoCapDev = -1;

    friend bool operator==(const CallMediaInfo&, const CallMediaInfo&) = default;
};

// Reads the seven fields; the handle stays with its holder.
CallMediaInfo pjprojectBindsCallmediainfoFromFfi(telvox_handle info);

// A list of them, in the core's order; the list handle stays with its holder.
std::vector<CallMediaInfo> telvoxCorelistofPjprojectBindsCallmediainfoFromFfi(telvox_handle list);

}  // namespace telvox
