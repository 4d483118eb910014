#include "telvox_plugin/video_outlet.h"

#include <cstring>

namespace telvox {

namespace {

bool isWholeFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t byteLength) {
    return pixels != nullptr && width > 0 && height > 0 && int64_t{width} * height * 4 == byteLength;
}

}  // namespace

VideoOutlet::VideoOutlet(platform::plugins::TextureRegistrar& textures)
    : textures_(textures), texture_([this](platform::plugins::PixelBuffer& into) { return ProvidePixelBuffer(into); }) {
    textureId_ = textures_.registerTexture(texture_);
}

VideoOutlet::~VideoOutlet() {
    textures_.unregisterTexture(textureId_);
}

void VideoOutlet::PushFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t byteLength) {
    if (!isWholeFrame(pixels, width, height, byteLength)) return;
    const auto length = static_cast<std::size_t>(byteLength);
    {
        std::lock_guard lock(frameLock_);
        // A whole frame's length follows from its size, so the buffer is
        // replaced exactly when the size changes and reused otherwise.
        if (width != width_ || height != height_) {
            buffer_ = std::make_unique_for_overwrite<uint8_t[]>(length);
            capacity_ = length;
            width_ = width;
            height_ = height;
        }
        std::memcpy(buffer_.get(), pixels, length);
    }
    // Announced outside the frame lock: a painter holds the registrar's lock
    // while it takes the frame lock, so the other order could deadlock.
    textures_.markFrameAvailable(textureId_);
}

bool VideoOutlet::ProvidePixelBuffer(platform::plugins::PixelBuffer& into) const {
    std::lock_guard lock(frameLock_);
    if (!buffer_) return false;
    into.pixels.assign(buffer_.get(), buffer_.get() + capacity_);
    into.width = width_;
    into.height = height_;
    return true;
}

VideoOutlet::BufferState VideoOutlet::bufferState() const {
    std::lock_guard lock(frameLock_);
    return {buffer_.get(), capacity_};
}

}  // namespace telvox
