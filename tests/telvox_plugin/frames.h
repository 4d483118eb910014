#pragma once

#include <cstdint>
#include <vector>

#include "telvox_core/host_bridge.h"

// Whole RGBA frames with every byte set to one value, so that a frame read
// back shows where it came from and whether it was torn.
struct TestFrame {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> pixels;

    TestFrame(int32_t width, int32_t height, uint8_t fill)
        : width(width), height(height), pixels(static_cast<std::size_t>(width) * height * 4, fill) {}

    int32_t byteLength() const { return static_cast<int32_t>(pixels.size()); }
};

// What the core does with a rendered frame.
inline void deliver(const telvox_host_bridge& bridge, const TestFrame& frame, int64_t textureId) {
    bridge.deliver(frame.pixels.data(), frame.width, frame.height, frame.byteLength(), textureId);
}
