#pragma once

#include <cstdint>

#include "telvox_core/abi.h"

namespace telvox {

// A new size of a video stream.
struct MediaFmtChangedEvent {
    uint32_t newWidth = 0;
    uint32_t newHeight = 0;

    friend bool operator==(const MediaFmtChangedEvent&, const MediaFmtChangedEvent&) = default;
};

// Reads every field; the handle stays with its holder.
MediaFmtChangedEvent pjprojectBindsMediafmtchangedeventFromFfi(telvox_handle event);

}  // namespace telvox
