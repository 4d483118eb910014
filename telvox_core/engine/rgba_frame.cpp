/*
 * Converts a YUV 4:2:0 picture to RGBA pixel by pixel, in integer arithmetic whose factors are
 * scaled by 256.
 */
#include "telvox_core/engine/rgba_frame.h"

#include <algorithm>
#include <cstddef>

namespace telvox_core::engine {
namespace {

uint8_t clamp(int value) {
    return static_cast<uint8_t>(std::clamp(value, 0, 255));
}

}  // namespace

void toRgba(const YuvPicture& picture, std::vector<uint8_t>& into) {
    // A negative size counts as zero: the result is empty and no plane is read.
    const int width = std::max(picture.width, 0);
    const int height = std::max(picture.height, 0);
    into.resize(static_cast<size_t>(width) * height * 4);
    uint8_t* out = into.data();
    for (int row = 0; row < height; ++row) {
        const uint8_t* y = picture.planes[0] + static_cast<std::ptrdiff_t>(row) * picture.strides[0];
        const uint8_t* u = picture.planes[1] + static_cast<std::ptrdiff_t>(row / 2) * picture.strides[1];
        const uint8_t* v = picture.planes[2] + static_cast<std::ptrdiff_t>(row / 2) * picture.strides[2];
        for (int column = 0; column < width; ++column) {
            // The 128 added before the shift by 8 rounds to nearest. With neutral chroma, luma 235
            // gives (298 * 219 + 128) >> 8 = 255, and luma 255 gives 278, which clamp cuts to 255.
            const int c = 298 * (y[column] - 16);
            const int d = u[column / 2] - 128;
            const int e = v[column / 2] - 128;
            *out++ = clamp((c + 409 * e + 128) >> 8);
            *out++ = clamp((c - 100 * d - 208 * e + 128) >> 8);
            *out++ = clamp((c + 516 * d + 128) >> 8);
            *out++ = 255;
        }
    }
}

}  // namespace telvox_core::engine
