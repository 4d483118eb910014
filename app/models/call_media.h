#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "telvox/src/pjproject_binds/enums.h"

namespace corvala {

// One media stream of a call. Fields that do not apply to the stream's type
// hold -1: an audio stream has no video window or capture device, a video
// stream no conference slot.
struct CallMedia {
    int index = 0;  // position in the call's media list
    telvox::PjmediaType type = telvox::PjmediaType::pjmediaTypeNone;
    telvox::PjmediaDir dir = telvox::PjmediaDir::pjmediaDirNone;
    telvox::PjsuaCallMediaStatus status = telvox::PjsuaCallMediaStatus::pjsuaCallMediaNone;
    int audioConfSlot = -1;
    int videoWindowId = -1;
    int capDev = -1;

    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const CallMedia&, const CallMedia&) = default;
};

}  // namespace corvala
