#pragma once

#include <optional>

#include "telvox_core/engine/linphone_private.h"

namespace telvox_core::engine::layout {

// Finding places in liblinphone's and belle-sip's own memory that their
// public API gives no way to. Where they are not laid out as in the 5.1
// libraries this was written against, the probe says so; it never reads a
// word it has not shown to be readable (a copy through the kernel answers a
// fault instead of raising one), and never takes a word for a belle-sip
// object before the object's header names the expected type. Any thread.

// liblinphone's SIP layer ("Sal") keeps its belle-sip stack, provider,
// user-agent header and listener as neighbours; it hands out the stack, and
// the provider and the listener are found beside it in the layer's words.
struct LayerParts {
    belle_sip_provider_t* provider;
    belle_sip_listener_t* listener;
};
std::optional<LayerParts> layerParts(const void* layer, const void* stack);

// belle-sip's methods of a channel's listener (src/channel.h), which the
// provider implements to hear what its channels receive.
using OnMessage = void (*)(void* listener, belle_sip_channel_t* channel, belle_sip_message_t* message);
struct ChannelListenerMethods {
    belle_sip_interface_desc_t desc;
    void (*onStateChanged)(void* listener, belle_sip_channel_t* channel, int state);
    OnMessage onMessageHeaders;
    OnMessage onMessage;
    OnMessage onSending;
    int (*onAuthRequested)(void* listener, belle_sip_channel_t* channel, const char* name);
};

// The provider's own table of those methods (the same for every provider),
// once it is shown to be laid out as above: the interface it names is the
// channel listener's, and each method is code of belle-sip, but onMessage,
// which may be `installed` instead.
ChannelListenerMethods* channelListenerMethods(belle_sip_provider_t* provider, OnMessage installed = nullptr);

}  // namespace telvox_core::engine::layout
