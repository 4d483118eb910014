/*
 * Pushes RGBA frames into one outlet and reads them back, checking which frames it accepts, what
 * it then provides and when it replaces its buffer. Each push goes straight to the outlet and each
 * read returns the latest accepted frame, so a rejected push shows as an unchanged picture. The
 * expected capacities are width times height times 4 bytes.
 */
#include "telvox_plugin/video_outlet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/plugins/texture_registry.h"
#include "tests/telvox_plugin/frames.h"

using platform::plugins::PixelBuffer;
using platform::plugins::TextureRegistry;
using telvox::VideoOutlet;

namespace {

class VideoOutletTest : public testing::Test {
protected:
    // Callers often pass a temporary frame that dies when the statement ends, so the outlet has to
    // copy the pixels during the call.
    void push(const TestFrame& frame) { outlet.PushFrame(frame.pixels.data(), frame.width, frame.height, frame.byteLength()); }

    PixelBuffer latest() const {
        PixelBuffer frame;
        EXPECT_TRUE(outlet.ProvidePixelBuffer(frame));
        return frame;
    }

    // Declared before the outlet, which is built on it and so must be destroyed first.
    TextureRegistry textures;
    VideoOutlet outlet{textures};
};

TEST_F(VideoOutletTest, NoFrameBeforeTheFirstPush) {
    PixelBuffer frame;
    EXPECT_FALSE(outlet.ProvidePixelBuffer(frame));
    EXPECT_FALSE(textures.copyFrame(outlet.textureId(), frame));
}

TEST_F(VideoOutletTest, BufferIsReplacedOnASizeChangeAndReusedOtherwise) {
    push(TestFrame(4, 4, 1));
    EXPECT_EQ(outlet.bufferState().capacity, 64u);

    // The capacity follows the size exactly, in both directions: 4x4 needs 64 bytes, 8x8 needs
    // 256, and 2x3 later shrinks it to 24. Only the second 8x8 push may keep the address.
    push(TestFrame(8, 8, 2));
    const auto large = outlet.bufferState();
    EXPECT_EQ(large.capacity, 256u);

    push(TestFrame(8, 8, 3));
    EXPECT_EQ(outlet.bufferState().address, large.address);
    EXPECT_EQ(outlet.bufferState().capacity, 256u);
    EXPECT_EQ(latest().pixels, TestFrame(8, 8, 3).pixels);

    push(TestFrame(2, 3, 4));
    EXPECT_EQ(outlet.bufferState().capacity, 24u);
    const PixelBuffer small = latest();
    EXPECT_EQ(small.width, 2);
    EXPECT_EQ(small.height, 3);
    EXPECT_EQ(small.pixels, TestFrame(2, 3, 4).pixels);
}

TEST_F(VideoOutletTest, AnythingButAWholeFrameIsDropped) {
    const TestFrame good(4, 2, 9);
    push(good);
    const std::vector<uint8_t> big(64, 0xEE);
    struct Case {
        std::string name;
        const uint8_t* pixels;
        int32_t width, height, byteLength;
    };
    // The good frame is 4x2, so 32 bytes. Some cases have a length that agrees with the product
    // and need a check of their own: -4 times -2 times 4 is again 32, and 65536 times 16384 times
    // 4 is 2^32, which wraps to 0 in 32 bits.
    const std::vector<Case> cases = {
        {"null pixels", nullptr, 4, 2, 32},
        {"width 0", big.data(), 0, 2, 0},
        {"negative height", big.data(), 4, -2, 32},
        {"negative sides", big.data(), -4, -2, 32},
        {"byte length short of the frame", big.data(), 4, 2, 31},
        {"byte length past the frame", big.data(), 4, 2, 36},
        {"negative byte length", big.data(), 4, 2, -32},
        {"size whose byte count overflows 32 bits", big.data(), 65536, 16384, 0},
    };
    for (const auto& bad : cases) {
        outlet.PushFrame(bad.pixels, bad.width, bad.height, bad.byteLength);
        const PixelBuffer frame = latest();
        EXPECT_EQ(frame.width, 4) << bad.name;
        EXPECT_EQ(frame.height, 2) << bad.name;
        EXPECT_EQ(frame.pixels, good.pixels) << bad.name;
    }
}

}  // namespace
