#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

#include "platform/plugins/texture_registrar.h"

namespace telvox {

// One registered texture and its latest video frame. The core's media thread
// pushes frames in; the host's painter copies the latest one out. Both hold
// the frame lock only for their copy.
class VideoOutlet {
public:
    // Registers the outlet's texture with `textures`, which must outlive it.
    explicit VideoOutlet(platform::plugins::TextureRegistrar& textures);
    // Unregisters the texture; the host has stopped reading it when this returns.
    ~VideoOutlet();
    VideoOutlet(const VideoOutlet&) = delete;
    VideoOutlet& operator=(const VideoOutlet&) = delete;

    int64_t textureId() const { return textureId_; }

    // Takes a copy of a frame (RGBA, rows packed) and announces it. Anything
    // but a whole frame (null pixels, a side of 0 or less, or a byte length
    // other than width x height x 4) is dropped.
    void PushFrame(const uint8_t* pixels, int32_t width, int32_t height, int32_t byteLength);

    // Copies the latest frame into `into`; false before the first frame.
    bool ProvidePixelBuffer(platform::plugins::PixelBuffer& into) const;

    // Where the frame buffer is and how large, for checking when it is reused.
    struct BufferState {
        const uint8_t* address = nullptr;
        std::size_t capacity = 0;
    };
    BufferState bufferState() const;

private:
    mutable std::mutex frameLock_;
    std::unique_ptr<uint8_t[]> buffer_;
    std::size_t capacity_ = 0;
    int32_t width_ = 0;  // 0 until the first frame
    int32_t height_ = 0;
    platform::plugins::TextureRegistrar& textures_;
    // Declared after what it reads, so it goes first.
    platform::plugins::PixelBufferTexture texture_;
    int64_t textureId_ = 0;
};

}  // namespace telvox
