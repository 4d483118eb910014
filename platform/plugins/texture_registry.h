#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <unordered_map>

#include "platform/plugins/texture_registrar.h"

namespace platform::plugins {

// The app's textures: plugins register and fill them, painters copy their
// latest frame out. Frame notices come from any thread; the rest usually runs
// on the GUI thread. Thread-safe throughout.
class TextureRegistry final : public TextureRegistrar {
public:
    int64_t registerTexture(PixelBufferTexture& texture) override;
    void unregisterTexture(int64_t textureId) override;
    void markFrameAvailable(int64_t textureId) override;

    // Copies the texture's latest frame into `into`; false for an unknown
    // texture or one without a frame yet.
    bool copyFrame(int64_t textureId, PixelBuffer& into) const;

    // `listener` runs on the thread that announced a frame of the texture,
    // under the registry's lock: it should only hand the notice on (queue a
    // repaint). Returns the listener's id for removeFrameListener.
    int addFrameListener(int64_t textureId, std::function<void()> listener);
    // Returns once the listener is not running and never will again.
    void removeFrameListener(int listenerId);

private:
    struct Listener {
        int64_t textureId;
        std::function<void()> notify;
    };

    // Copies run under this lock too, which is what makes unregistration final.
    mutable std::mutex mutex_;
    int64_t lastTextureId_ = 0;
    std::unordered_map<int64_t, PixelBufferTexture*> textures_;
    int lastListenerId_ = 0;
    std::map<int, Listener> listeners_;
};

}  // namespace platform::plugins
