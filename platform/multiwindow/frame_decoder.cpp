/*
 * Puts a length in front of each payload and cuts a received byte stream back into payloads.
 * append() takes bytes in whatever pieces they arrive, and next() hands out one payload per call,
 * so a caller repeats it until it yields nothing. Consumed frames are only skipped by an offset; a
 * later append() erases them.
 */
#include "platform/multiwindow/frame_decoder.h"

#include <cstdint>

#include "platform/multiwindow/window_error.h"

namespace platform::multiwindow {

namespace {

constexpr std::size_t headerBytes = 4;

}  // namespace

std::string encodeFrame(std::string_view payload) {
    if (payload.size() > maxFrameBytes) {
        throw WindowError("message of " + std::to_string(payload.size()) + " bytes exceeds the limit of " +
                          std::to_string(maxFrameBytes));
    }
    const auto length = static_cast<std::uint32_t>(payload.size());
    std::string frame;
    frame.reserve(headerBytes + payload.size());
    // A length of 258 becomes the bytes 0, 0, 1, 2.
    for (int shift = 24; shift >= 0; shift -= 8) frame.push_back(static_cast<char>((length >> shift) & 0xff));
    frame.append(payload);
    return frame;
}

void FrameDecoder::append(std::string_view bytes) {
    // Drop consumed bytes once they make up most of the buffer, so a long-lived
    // connection does not keep every frame it ever received.
    if (offset_ > 0 && offset_ >= buffer_.size() / 2) {
        // With 100 bytes buffered this runs from an offset of 50 on; below that, a larger rest
        // would have to be moved.
        buffer_.erase(0, offset_);
        offset_ = 0;
    }
    buffer_.append(bytes);
}

std::optional<std::string> FrameDecoder::next() {
    if (buffer_.size() - offset_ < headerBytes) return std::nullopt;
    std::size_t length = 0;
    for (std::size_t i = 0; i < headerBytes; ++i) {
        // Without the unsigned cast a byte from 0x80 up could be sign-extended and spoil the
        // length.
        length = (length << 8) | static_cast<unsigned char>(buffer_[offset_ + i]);
    }
    // Checked on the header alone, before the payload is waited for.
    if (length > limit_) {
        throw WindowError("peer announced a message of " + std::to_string(length) + " bytes, over the limit of " +
                          std::to_string(limit_));
    }
    // The offset has not moved yet, so the next call reads the same header again.
    if (buffer_.size() - offset_ - headerBytes < length) return std::nullopt;
    std::string payload = buffer_.substr(offset_ + headerBytes, length);
    offset_ += headerBytes + length;
    return payload;
}

}  // namespace platform::multiwindow
