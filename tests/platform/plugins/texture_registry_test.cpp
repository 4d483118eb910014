/*
 * Covers the registry's id bookkeeping: textures are registered under ids, frames are copied by
 * id, and frame notices go to the listeners added for that id. Both tests use two textures at
 * once, so that a mix-up between ids shows in the copied bytes or in the order heard.
 */
#include "platform/plugins/texture_registry.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::plugins;

namespace {

// A texture that always shows one frame, one pixel of the given fill.
PixelBufferTexture textureFilledWith(uint8_t fill) {
    // The fill is captured by value because the callback outlives this call. One pixel takes four
    // bytes, so a fill of 2 gives {2, 2, 2, 2}.
    return PixelBufferTexture([fill](PixelBuffer& into) {
        into.pixels.assign(4, fill);
        into.width = 1;
        into.height = 1;
        return true;
    });
}

TEST(TextureRegistry, TexturesAreCopiedByIdUntilUnregistered) {
    TextureRegistry registry;
    auto red = textureFilledWith(1);
    auto blue = textureFilledWith(2);
    const int64_t redId = registry.registerTexture(red);
    const int64_t blueId = registry.registerTexture(blue);
    EXPECT_NE(redId, blueId);

    PixelBuffer frame;
    ASSERT_TRUE(registry.copyFrame(blueId, frame));
    EXPECT_EQ(frame.pixels, (std::vector<uint8_t>(4, 2)));
    // The sum serves as an id that was not handed out: for positive ids it is larger than both, as
    // 1 and 2 give 3.
    EXPECT_FALSE(registry.copyFrame(blueId + redId, frame));

    registry.unregisterTexture(blueId);
    EXPECT_FALSE(registry.copyFrame(blueId, frame));
    EXPECT_TRUE(registry.copyFrame(redId, frame));
    // The same texture gets a new id, so a holder of the old one cannot reach it by accident.
    EXPECT_NE(registry.registerTexture(blue), blueId) << "ids are not reused";
}

TEST(TextureRegistry, FrameNoticesReachTheTexturesListenersWhileBothAreThere) {
    TextureRegistry registry;
    auto first = textureFilledWith(1);
    auto second = textureFilledWith(2);
    const int64_t firstId = registry.registerTexture(first);
    const int64_t secondId = registry.registerTexture(second);
    std::vector<int> heard;
    const int a = registry.addFrameListener(firstId, [&] { heard.push_back(1); });
    registry.addFrameListener(secondId, [&] { heard.push_back(2); });

    registry.markFrameAvailable(firstId);
    registry.markFrameAvailable(secondId);
    registry.removeFrameListener(a);
    registry.markFrameAvailable(firstId);
    registry.unregisterTexture(secondId);
    // Of the five steps above and this one, just the first two notices find both a texture and a
    // listener: the first texture has lost its listener by its second notice, and the second
    // texture is gone by now.
    registry.markFrameAvailable(secondId);

    EXPECT_EQ(heard, (std::vector<int>{1, 2}));
}

}  // namespace
