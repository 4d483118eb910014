#pragma once

#include <cstdint>
#include <vector>

namespace telvox_core::engine {

// One decoded video picture in YUV 4:2:0 (three planes, chroma at half the
// width and height, rounded up), as mediastreamer2 hands it over.
struct YuvPicture {
    int width = 0;
    int height = 0;
    const uint8_t* planes[3] = {nullptr, nullptr, nullptr};
    int strides[3] = {0, 0, 0};
};

// Converts a picture to RGBA, 8 bits a channel, rows packed, alpha opaque
// (BT.601, studio range, as video decoders produce). `into` is resized to
// width x height x 4 and reused from frame to frame.
void toRgba(const YuvPicture& picture, std::vector<uint8_t>& into);

}  // namespace telvox_core::engine
