#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace platform::multiwindow {

// A chat window's request carries the whole chat history, so frames may be
// large; the cap only stops a broken peer from making us allocate without end.
inline constexpr std::size_t maxFrameBytes = 64 * 1024 * 1024;

// A frame is the payload's length as four bytes, most significant first,
// followed by the payload. Throws WindowError when the payload exceeds maxFrameBytes.
std::string encodeFrame(std::string_view payload);

// Cuts a byte stream back into the payloads of its frames.
class FrameDecoder {
public:
    explicit FrameDecoder(std::size_t limit = maxFrameBytes) : limit_(limit) {}

    void setLimit(std::size_t limit) { limit_ = limit; }
    void append(std::string_view bytes);
    // The next whole payload, or nothing until more bytes arrive. Throws
    // WindowError when a frame announces more than the limit.
    std::optional<std::string> next();

private:
    std::string buffer_;
    std::size_t offset_ = 0;
    std::size_t limit_;
};

}  // namespace platform::multiwindow
