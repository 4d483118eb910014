/*
 * Keeps a bridge slot and a frame receiver under one mutex and joins them once both are present.
 */
#include "telvox_plugin/bridge_link.h"

namespace telvox {

BridgeLink& BridgeLink::instance() {
    static BridgeLink link;
    return link;
}

void BridgeLink::connect(telvox_host_bridge* bridge) {
    const std::lock_guard lock(mutex_);
    if (bridge_ && bridge_ != bridge) bridge_->reset();
    bridge_ = bridge;
    if (bridge_ && receiver_) bridge_->assign(receiver_);
}

void BridgeLink::setReceiver(const telvox_frame_receiver& receiver) {
    const std::lock_guard lock(mutex_);
    receiver_ = receiver;
    // An empty receiver is assigned too, replacing the earlier one.
    if (bridge_) bridge_->assign(receiver_);
}

}  // namespace telvox
