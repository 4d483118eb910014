#pragma once

// Textures that plugins fill and the host paints. A texture gives the host a
// copy of its latest frame on request, so no lock of the plugin is ever held
// while the host paints, nor handed from one thread to another.

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace platform::plugins {

// A frame as the host paints it: RGBA, 8 bits a channel, rows packed.
struct PixelBuffer {
    std::vector<uint8_t> pixels;
    int32_t width = 0;
    int32_t height = 0;
};

class PixelBufferTexture {
public:
    // Copies the latest frame into `into` (reusing its storage) and answers
    // true, or answers false while there is no frame yet.
    using CopyFrame = std::function<bool(PixelBuffer& into)>;

    explicit PixelBufferTexture(CopyFrame copyFrame) : copyFrame_(std::move(copyFrame)) {}

    bool copyFrame(PixelBuffer& into) const { return copyFrame_(into); }

private:
    CopyFrame copyFrame_;
};

class TextureRegistrar {
public:
    virtual ~TextureRegistrar() = default;
    // Registers a texture, which must stay alive until it is unregistered, and
    // returns its id; ids are never reused.
    virtual int64_t registerTexture(PixelBufferTexture& texture) = 0;
    // Returns once the host no longer reads the texture and never will again.
    virtual void unregisterTexture(int64_t textureId) = 0;
    // A new frame is ready; callable from any thread.
    virtual void markFrameAvailable(int64_t textureId) = 0;
};

}  // namespace platform::plugins
