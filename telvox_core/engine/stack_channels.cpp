/*
 * Finds belle-sip's channel objects in two ways. accountChannels asks a listening point for the
 * channel that matches each server and route address of the core's accounts, while channelsOf
 * walks the point's internal list and gives up with nullopt as soon as a check on that memory
 * fails. The remaining functions reach the stack, its main loop and a channel's reference count.
 * No reference is added to the channels returned, so the pointers are borrowed.
 */
#include "telvox_core/engine/stack_channels.h"

#include <belle-sip/belle-sip.h>
#include <linphone/core.h>

#include <algorithm>

#include "telvox_core/engine/linphone_private.h"

namespace telvox_core::engine {

namespace {

// Stands in when an address names no port: "sip:pbx" is looked up at 5060, "sip:pbx:5080" at 5080.
constexpr int kDefaultSipPort = 5060;

// belle-sip 5.1's listening point begins so (src/listeningpoint_internal.h).
struct ListeningPointHead {
    // Order and types must match belle-sip's own struct, because channelsOf reads a real listening
    // point through this layout.
    belle_sip_object_t base;
    belle_sip_stack_t* stack;
    belle_sip_list_t* channels;
};

// Only looks up an existing channel. Null means no host, no listening point for the transport, or
// no channel to that server.
belle_sip_channel_t* channelTo(belle_sip_provider_t* provider, const LinphoneAddress* server) {
    const char* host = server ? linphone_address_get_domain(server) : nullptr;
    if (!host || !*host) return nullptr;
    // Whatever is not TCP is looked up as UDP.
    const char* transport = linphone_address_get_transport(server) == LinphoneTransportTcp ? "TCP" : "UDP";
    belle_sip_listening_point_t* point = belle_sip_provider_get_listening_point(provider, transport);
    if (!point) return nullptr;
    const int port = linphone_address_get_port(server);
    belle_sip_hop_t* hop = belle_sip_hop_new(transport, nullptr, host, port > 0 ? port : kDefaultSipPort);
    // The hop is only a search key: it is held for the lookup and released right after.
    belle_sip_object_ref(hop);
    belle_sip_channel_t* channel = belle_sip_listening_point_get_channel(point, hop);
    belle_sip_object_unref(hop);
    return channel;
}

}  // namespace

std::vector<belle_sip_channel_t*> accountChannels(LinphoneCore* core, belle_sip_provider_t* provider) {
    std::vector<belle_sip_channel_t*> channels;
    const auto add = [&](const LinphoneAddress* server) {
        // Accounts often share a server, and a route may equal it: two accounts with the same
        // registrar and proxy make four lookups but add one channel.
        belle_sip_channel_t* channel = channelTo(provider, server);
        if (channel && std::find(channels.begin(), channels.end(), channel) == channels.end()) channels.push_back(channel);
    };
    for (const bctbx_list_t* it = linphone_core_get_account_list(core); it; it = it->next) {
        const LinphoneAccountParams* params = linphone_account_get_params(static_cast<LinphoneAccount*>(it->data));
        add(linphone_account_params_get_server_address(params));
        for (const bctbx_list_t* route = linphone_account_params_get_routes_addresses(params); route; route = route->next) {
            add(static_cast<const LinphoneAddress*>(route->data));
        }
    }
    return channels;
}

std::optional<std::vector<belle_sip_channel_t*>> channelsOf(belle_sip_provider_t* provider, const char* transport) {
    belle_sip_listening_point_t* point = belle_sip_provider_get_listening_point(provider, transport);
    // No listening point is a definite answer, so the list is empty; nullopt is kept for a point
    // that cannot be read.
    if (!point) return std::vector<belle_sip_channel_t*>{};
    // The size belle-sip records for the type must cover the head, or the reads below would run
    // past the object.
    if (!BELLE_SIP_OBJECT_IS_INSTANCE_OF(point, belle_sip_listening_point_t) ||
        BELLE_SIP_OBJECT(point)->vptr->size < sizeof(ListeningPointHead)) {
        return std::nullopt;
    }
    // Read only once the head names the provider's stack, and taken only
    // when its list holds as many channels as the point counts.
    const auto* head = reinterpret_cast<const ListeningPointHead*>(point);
    if (head->stack != belle_sip_provider_get_sip_stack(provider)) return std::nullopt;
    const auto count = static_cast<std::size_t>(belle_sip_listening_point_get_channel_count(point));
    std::vector<belle_sip_channel_t*> channels;
    // Lets in one channel more than counted, so that a longer list fails the comparison: with a
    // count of 2, a list of five stops at 3. This also ends a list that loops.
    for (const belle_sip_list_t* it = head->channels; it && channels.size() <= count; it = it->next) {
        channels.push_back(static_cast<belle_sip_channel_t*>(it->data));
    }
    if (channels.size() != count) return std::nullopt;
    // One null or foreign entry discards the whole list, as it puts the assumed layout in doubt.
    for (belle_sip_channel_t* channel : channels) {
        if (!channel || !BELLE_SIP_OBJECT_IS_INSTANCE_OF(channel, belle_sip_channel_t)) return std::nullopt;
    }
    return channels;
}

belle_sip_stack_t* belleSipStackOf(LinphoneCore* core) {
    return static_cast<belle_sip_stack_t*>(sal_get_stack_impl(linphone_core_get_sal(core)));
}

belle_sip_main_loop_t* mainLoopOf(belle_sip_provider_t* provider) {
    return belle_sip_stack_get_main_loop(belle_sip_provider_get_sip_stack(provider));
}

// The listening point's own reference makes 1, so 2 or more means another holder. A caller that
// takes a reference itself makes this true.
bool inUse(belle_sip_channel_t* channel) {
    return reinterpret_cast<belle_sip_object_t*>(channel)->ref > 1;
}

}  // namespace telvox_core::engine
