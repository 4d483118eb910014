#pragma once

#include <optional>
#include <vector>

struct _LinphoneCore;
typedef struct belle_sip_provider belle_sip_provider_t;
typedef struct belle_sip_channel belle_sip_channel_t;
typedef struct belle_sip_main_loop belle_sip_main_loop_t;
typedef struct belle_sip_stack belle_sip_stack_t;

namespace telvox_core::engine {

// The channels belle-sip keeps to its peers (one per UDP address and port,
// one per TCP connection), as the stack's listening points hold them. Engine
// thread only.

// The channels the stack keeps to the registrars and outbound proxies of the
// core's accounts, each once: found by each server's name and port as the
// stack resolved them, over the server's transport.
std::vector<belle_sip_channel_t*> accountChannels(_LinphoneCore* core, belle_sip_provider_t* provider);

// Every channel of the provider's listening point for `transport` ("UDP",
// "TCP"; none without one); nullopt when the point is not laid out as in
// belle-sip 5.1, whose API lists no channels.
std::optional<std::vector<belle_sip_channel_t*>> channelsOf(belle_sip_provider_t* provider, const char* transport);

// The belle-sip stack under the core's SIP layer.
belle_sip_stack_t* belleSipStackOf(_LinphoneCore* core);

// The main loop of the provider's stack, which polls its sockets and runs its timers.
belle_sip_main_loop_t* mainLoopOf(belle_sip_provider_t* provider);

// Whether anything besides the listening point holds the channel (a
// transaction, and so a live dialog, which keeps its last one).
bool inUse(belle_sip_channel_t* channel);

}  // namespace telvox_core::engine
