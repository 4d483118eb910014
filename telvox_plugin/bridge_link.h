#pragma once

#include <mutex>

#include "telvox_core/host_bridge.h"

namespace telvox {

// The plugin library's end of the SIP core's `host_bridge`. The plugin does
// not link the core, so the slot and the plugin's frame receiver arrive
// separately, in either order: the slot when the core makes its engine, the
// receiver when the plugin is made. Whichever comes second puts the receiver
// into the slot.
class BridgeLink {
public:
    static BridgeLink& instance();

    // The slot that frames now come through; a slot handed over before is
    // emptied.
    void connect(telvox_host_bridge* bridge);
    // The receiver of the live plugin, empty when there is none. Returns only
    // when no call of the replaced receiver is under way.
    void setReceiver(const telvox_frame_receiver& receiver);

private:
    // Held while the slot is filled or emptied; a frame call never takes it.
    std::mutex mutex_;
    telvox_host_bridge* bridge_ = nullptr;
    telvox_frame_receiver receiver_;
};

}  // namespace telvox
