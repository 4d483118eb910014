#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "telvox_plugin/video_outlet.h"

namespace telvox {

// The plugin's outlets by texture id, shared between the plugin (GUI thread)
// and its frame receiver (the core's media thread).
class OutletRegistry {
public:
    // Keeps the outlet under its texture id unless an entry with that id is
    // there already; returns the texture id of the entry.
    int64_t insert(std::shared_ptr<VideoOutlet> outlet);
    // The outlet of a texture id, or null. The caller's reference keeps it
    // alive for as long as it works on it.
    std::shared_ptr<VideoOutlet> find(int64_t textureId) const;
    // Lets go of every outlet; each goes with its last reference.
    void clear();

private:
    // Guards the map only; it is never held while a frame lock is taken.
    mutable std::mutex mutex_;
    std::unordered_map<int64_t, std::shared_ptr<VideoOutlet>> outlets_;
};

}  // namespace telvox
