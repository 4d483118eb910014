#pragma once

#include <belle-sip/belle-sip.h>
#include <linphone/core.h>

// Reached outside liblinphone's and belle-sip's public headers: the libraries
// export these, and they give what the public API lacks.
namespace LinphonePrivate {
class Sal;
}  // namespace LinphonePrivate

extern "C" {
LinphonePrivate::Sal* linphone_core_get_sal(const LinphoneCore* core);
// The SIP layer's belle-sip stack.
void* sal_get_stack_impl(LinphonePrivate::Sal* sal);
// The message that the call parameters hold their headers in: for the remote
// parameters of a call, the last request or answer received in it.
void* linphone_call_params_get_custom_headers(const LinphoneCallParams* params);
// The running stream of a call's media of the type; null when there is none.
struct _MediaStream* linphone_call_get_stream(LinphoneCall* call, LinphoneStreamType type);
// belle-sip's table of an object's methods for an interface; null when the
// object does not implement it.
void* belle_sip_object_get_interface_methods(belle_sip_object_t* object, belle_sip_interface_id_t id);
// The method tables of belle-sip's types, which each object's header points to.
belle_sip_object_vptr_t* belle_sip_stack_t_vptr_get(void);
belle_sip_object_vptr_t* belle_sip_provider_t_vptr_get(void);
// A listener made by belle_sip_listener_create_from_callbacks.
belle_sip_object_vptr_t* belle_sip_callbacks_t_vptr_get(void);

// belle-sip's connections (one per UDP peer address, one per TCP connection)
// and the next hop of a request, as its stack keeps them.
typedef struct belle_sip_channel belle_sip_channel_t;
belle_sip_hop_t* belle_sip_hop_new(const char* transport, const char* cname, const char* host, int port);
// The listening point's channel to a hop, by the hop's name or its numeric address; null when none.
belle_sip_channel_t* belle_sip_listening_point_get_channel(belle_sip_listening_point_t* point, const belle_sip_hop_t* hop);
// The address the channel's peer has (UDP) or is connected from (TCP).
const struct addrinfo* belle_sip_channel_get_peer(belle_sip_channel_t* channel);
const char* belle_sip_channel_get_transport_name(const belle_sip_channel_t* channel);
int belle_sip_channel_is_reliable(const belle_sip_channel_t* channel);
// Sends bytes as they are, outside any message.
int belle_sip_channel_send(belle_sip_channel_t* channel, const void* bytes, size_t size);
// Closes the channel: its listeners hear it disconnected, and it stays in its
// listening point's list for the caller to remove.
void belle_sip_channel_force_close(belle_sip_channel_t* channel);
// Takes the channel from the point's list and lets it go.
void belle_sip_listening_point_remove_channel(belle_sip_listening_point_t* point, belle_sip_channel_t* channel);
}
