#pragma once

// The exported data slot `host_bridge`: the video plugin installs its frame
// receiver here and empties the slot when it goes; the core hands every
// rendered video frame to whatever the slot holds.
//
// The plugin does not link the core, which is loaded only when the SIP engine
// starts: when the core makes its engine it looks the plugin's entry
// `kConnectHostBridgeEntry` up among the program's global symbols and hands
// it the slot (see telvox_connect_host_bridge_fn).
//
// The member functions are inline on purpose: the plugin assigns and the core
// delivers, each with its own compiled copy working on the one object that
// libtelvox_core.so exports.

#include <cstdint>
#include <functional>
#include <mutex>

// A frame receiver: RGBA pixels with 8 bits a channel and rows packed one
// after the other (byteLength bytes in all, width x height x 4 for a whole
// frame), and the id of the texture the frame is meant for.
using telvox_frame_receiver = std::function<void(const uint8_t* pixels, int32_t width, int32_t height,
                                                 int32_t byteLength, int64_t textureId)>;

class telvox_host_bridge {
public:
    // Installs `receiver` in place of what the slot held; an empty one
    // empties the slot. Returns only when no call of the replaced receiver is
    // under way, so whatever that receiver refers to may be destroyed right
    // after. Must not be called from inside a receiver.
    void assign(telvox_frame_receiver receiver) {
        std::lock_guard lock(mutex_);
        receiver_.swap(receiver);
    }  // the replaced receiver is destroyed here, once the lock is released

    void reset() { assign(nullptr); }

    bool empty() const {
        std::lock_guard lock(mutex_);
        return !receiver_;
    }

    // The core's side, from any of its media threads: hands one frame to the
    // receiver, or drops it when the slot is empty. The lock is held for the
    // whole call, which is what lets `assign` wait for it.
    void deliver(const uint8_t* pixels, int32_t width, int32_t height, int32_t byteLength, int64_t textureId) const {
        std::lock_guard lock(mutex_);
        if (receiver_) receiver_(pixels, width, height, byteLength, textureId);
    }

private:
    mutable std::mutex mutex_;
    telvox_frame_receiver receiver_;
};

// What the tests import; the core's own declaration, with its export
// visibility, comes from the symbol list.
extern "C" telvox_host_bridge host_bridge;

// The video plugin's entry through which the core hands over its slot, once,
// when its engine is made. The plugin installs its frame receiver there (at
// once, or when the plugin is made later) and empties it when it goes.
using telvox_connect_host_bridge_fn = void (*)(telvox_host_bridge* bridge);
inline constexpr const char* kConnectHostBridgeEntry = "TelvoxPluginCApiConnectHostBridge";
