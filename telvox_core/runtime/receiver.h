#pragma once

#include <cstdint>

#include "telvox_core/abi.h"

namespace telvox_core {

// The host's callback receiver as its proxy described it: the entries are
// called only inside telvox_library_execute_callbacks of `context`.
struct Receiver {
    uint64_t token = 0;
    int32_t context = 0;
    telvox_host_ref ref = nullptr;
    telvox_endpoint_ready_fn endpointReady = nullptr;
    telvox_on_reg_state_fn onRegState = nullptr;
    telvox_on_call_state_fn onCallState = nullptr;
    telvox_on_video_format_changed_fn onVideoFormatChanged = nullptr;
    telvox_on_media_state_fn onMediaState = nullptr;
    telvox_on_buddy_state_change_fn onBuddyStateChange = nullptr;
    telvox_on_buddy_notify_fn onBuddyNotify = nullptr;
    telvox_on_call_transfer_status_fn onCallTransferStatus = nullptr;
    telvox_new_transferring_call_fn newTransferringCall = nullptr;
    telvox_new_replaced_call_fn newReplacedCall = nullptr;
    telvox_on_call_media_transport_state_fn onCallMediaTransportState = nullptr;
    telvox_on_instant_message_fn onInstantMessage = nullptr;
};

}  // namespace telvox_core
