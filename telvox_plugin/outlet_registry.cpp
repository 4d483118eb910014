/*
 * Maps texture ids to shared outlets under one mutex; a reference handed out outlasts its entry.
 */
#include "telvox_plugin/outlet_registry.h"

#include <utility>

namespace telvox {

int64_t OutletRegistry::insert(std::shared_ptr<VideoOutlet> outlet) {
    std::lock_guard lock(mutex_);
    // Read first, because the move below can leave outlet null.
    const int64_t textureId = outlet->textureId();
    outlets_.try_emplace(textureId, std::move(outlet));
    return textureId;
}

std::shared_ptr<VideoOutlet> OutletRegistry::find(int64_t textureId) const {
    std::lock_guard lock(mutex_);
    const auto found = outlets_.find(textureId);
    return found == outlets_.end() ? nullptr : found->second;
}

void OutletRegistry::clear() {
    // Declared outside the locked block so that it is destroyed after the unlock.
    std::unordered_map<int64_t, std::shared_ptr<VideoOutlet>> outlets;
    {
        std::lock_guard lock(mutex_);
        outlets.swap(outlets_);
    }
    // The outlets unregister their textures here, outside the map lock.
}

}  // namespace telvox
