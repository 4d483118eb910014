#pragma once

#include <cstdint>
#include <functional>

struct _MSFactory;

namespace telvox_core::engine {

// Where decoded remote video goes: RGBA pixels, width, height, byte length
// and the texture the frame is for. Called on media threads.
using FrameSink = std::function<void(const uint8_t* pixels, int32_t width, int32_t height, int32_t byteLength,
                                     int64_t textureId)>;

// The video display of every call: a mediastreamer2 filter that turns the
// newest decoded picture of each tick into RGBA and hands it to the frame
// sink with the texture id that arrived as the core's native window id.
// Without a texture id (0, or liblinphone's "no display") frames go nowhere.
class HostDisplay {
public:
    static constexpr const char* kFilterName = "TelvoxHostDisplay";

    // Makes the filter known to a core's media factory.
    static void registerWith(_MSFactory* factory);
    // One sink for the process, as there is one host to show frames; empty drops frames.
    static void setSink(FrameSink sink);
};

}  // namespace telvox_core::engine
