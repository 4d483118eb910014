/*
 * Holds the textures and their frame listeners under one mutex. Frame copies and listener calls
 * run while it is held, so unregistering or removing waits for them to end. The mutex is not
 * recursive: a listener or a texture's copy function that calls back into the registry would
 * deadlock.
 */
#include "platform/plugins/texture_registry.h"

#include <utility>

namespace platform::plugins {

int64_t TextureRegistry::registerTexture(PixelBufferTexture& texture) {
    std::lock_guard lock(mutex_);
    // Counted up before use, so the first id is 1.
    const int64_t id = ++lastTextureId_;
    textures_.emplace(id, &texture);
    return id;
}

void TextureRegistry::unregisterTexture(int64_t textureId) {
    std::lock_guard lock(mutex_);
    textures_.erase(textureId);
}

void TextureRegistry::markFrameAvailable(int64_t textureId) {
    std::lock_guard lock(mutex_);
    // A frame announced after its texture was unregistered is dropped.
    if (!textures_.contains(textureId)) return;
    for (const auto& [id, listener] : listeners_) {
        if (listener.textureId == textureId) listener.notify();
    }
}

bool TextureRegistry::copyFrame(int64_t textureId, PixelBuffer& into) const {
    std::lock_guard lock(mutex_);
    const auto found = textures_.find(textureId);
    return found != textures_.end() && found->second->copyFrame(into);
}

int TextureRegistry::addFrameListener(int64_t textureId, std::function<void()> listener) {
    std::lock_guard lock(mutex_);
    const int id = ++lastListenerId_;
    // The texture id is not checked, so a listener can be added before its texture exists.
    listeners_.emplace(id, Listener{textureId, std::move(listener)});
    return id;
}

void TextureRegistry::removeFrameListener(int listenerId) {
    std::lock_guard lock(mutex_);
    listeners_.erase(listenerId);
}

}  // namespace platform::plugins
