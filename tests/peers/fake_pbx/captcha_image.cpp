/*
 * Draws digits into a buffer of grey pixels and wraps the result as a PNG in memory. captchaPng
 * paints each digit's dot pattern enlarged, deflates the finished buffer with zlib and writes the
 * signature and three chunks. appendChunk frames each chunk and uses appendBigEndian for the byte
 * order that PNG requires.
 */
#include "captcha_image.h"

#include <zlib.h>

#include <array>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace peers::fake_pbx {

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 75;
constexpr int kScale = 6;
constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 7;
constexpr int kGap = 8;

// 5 x 7 dot patterns, one row per entry, most significant of 5 bits leftmost.
constexpr std::array<std::array<std::uint8_t, kGlyphHeight>, 10> kDigits{{
    {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E},
    {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E},
    {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F},
    {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E},
    {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02},
    {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E},
    {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E},
    {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08},
    {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E},
    {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C},
}};

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

// The length counts the data alone, but the checksum covers the four type letters as well, so the
// two are joined before crc32 runs.
void appendChunk(std::string& png, const char* type, const std::string& data) {
    appendBigEndian(png, static_cast<std::uint32_t>(data.size()));
    const std::string typed = std::string(type, 4) + data;
    png += typed;
    appendBigEndian(png, static_cast<std::uint32_t>(
                             crc32(0, reinterpret_cast<const Bytef*>(typed.data()), static_cast<uInt>(typed.size()))));
}

}  // namespace

std::string captchaPng(const std::string& digits) {
    // One filter byte (0, none) before each row of grey pixels.
    std::vector<std::uint8_t> rows(static_cast<size_t>(kHeight) * (kWidth + 1), 0xF2);
    for (int y = 0; y < kHeight; ++y) rows[static_cast<size_t>(y) * (kWidth + 1)] = 0;
    // A digit takes 30 pixels and a gap of 8, with no gap after the last: four digits are 4 * 38 -
    // 8 = 144 wide and start at (200 - 144) / 2 = 28. Five digits, 182 wide, are the most that
    // fit.
    const int textWidth = static_cast<int>(digits.size()) * (kGlyphWidth * kScale + kGap) - kGap;
    int left = (kWidth - textWidth) / 2;
    for (size_t i = 0; i < digits.size(); ++i, left += kGlyphWidth * kScale + kGap) {
        if (digits[i] < '0' || digits[i] > '9') throw std::invalid_argument("captcha digits only");
        const auto& glyph = kDigits[static_cast<size_t>(digits[i] - '0')];
        // Digits alternate 4 pixels above and below the middle: (75 - 42) / 2 is 16, so their tops
        // are at 12 and 20.
        const int top = (kHeight - kGlyphHeight * kScale) / 2 + (i % 2 == 0 ? -4 : 4);
        for (int y = 0; y < kGlyphHeight * kScale; ++y) {
            for (int x = 0; x < kGlyphWidth * kScale; ++x) {
                // Each dot becomes a 6 x 6 square: x from 0 to 5 tests bit 0x10, x from 24 to 29
                // tests 0x01.
                if (glyph[static_cast<size_t>(y / kScale)] & (0x10 >> (x / kScale))) {
                    // The extra 1 steps over the row's filter byte.
                    rows[static_cast<size_t>(top + y) * (kWidth + 1) + 1 + static_cast<size_t>(left + x)] = 0x30;
                }
            }
        }
    }

    uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, rows.data(), static_cast<uLong>(rows.size())) !=
        Z_OK) {
        throw std::runtime_error("captcha compression failed");
    }
    // compress has lowered packedSize from the upper bound to the bytes it wrote; the unused rest
    // must not reach the chunk.
    packed.resize(packedSize);

    std::string header;
    appendBigEndian(header, kWidth);
    appendBigEndian(header, kHeight);
    // The explicit length keeps the zero bytes, at which the literal would otherwise end.
    header += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, deflate, no filter method, no interlace

    std::string png("\x89PNG\r\n\x1a\n", 8);
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", packed);
    appendChunk(png, "IEND", {});
    return png;
}

}  // namespace peers::fake_pbx
