#include "telvox_core/engine/rgba_frame.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace telvox_core::engine {
namespace {

struct Colour {
    uint8_t y, u, v;
    std::array<uint8_t, 4> rgba;
};

TEST(RgbaFrame, StudioRangeYuvBecomesOpaqueRgb) {
    const Colour table[] = {
        {16, 128, 128, {0, 0, 0, 255}},        // black
        {235, 128, 128, {255, 255, 255, 255}}, // white
        {81, 90, 240, {255, 0, 0, 255}},       // red
        {145, 54, 34, {0, 255, 1, 255}},       // green
        {41, 240, 110, {0, 0, 255, 255}},      // blue
        {0, 0, 0, {0, 135, 0, 255}},           // out of range: clamped, not wrapped
    };
    for (const Colour& c : table) {
        const uint8_t y = c.y, u = c.u, v = c.v;
        YuvPicture one{1, 1, {&y, &u, &v}, {1, 1, 1}};
        std::vector<uint8_t> out;
        toRgba(one, out);
        ASSERT_EQ(out.size(), 4u);
        EXPECT_EQ((std::array<uint8_t, 4>{out[0], out[1], out[2], out[3]}), c.rgba)
            << int(c.y) << "," << int(c.u) << "," << int(c.v);
    }
}

TEST(RgbaFrame, RowsFollowTheStridesAndChromaCoversTwoByTwoPixels) {
    // 3 x 3 luma in rows of 4 bytes; chroma 2 x 2 in rows of 3 bytes: the
    // right column and the bottom row share the last chroma sample.
    const std::vector<uint8_t> luma = {235, 235, 16, 99, 235, 235, 16, 99, 16, 16, 235, 99};
    const std::vector<uint8_t> chroma = {128, 128, 99, 128, 128, 99};
    YuvPicture picture{3, 3, {luma.data(), chroma.data(), chroma.data()}, {4, 3, 3}};
    std::vector<uint8_t> out(1000, 7);
    toRgba(picture, out);
    ASSERT_EQ(out.size(), 3u * 3u * 4u) << "packed rows, whatever the buffer held before";
    std::vector<uint8_t> reds;
    for (size_t i = 0; i < out.size(); i += 4) reds.push_back(out[i]);
    EXPECT_EQ(reds, (std::vector<uint8_t>{255, 255, 0, 255, 255, 0, 0, 0, 255}));
}

}  // namespace
}  // namespace telvox_core::engine
