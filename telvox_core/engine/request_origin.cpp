#include "telvox_core/engine/request_origin.h"

#include <netdb.h>
#include <sys/socket.h>

#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "telvox_core/engine/layout_probe.h"
#include "telvox_core/engine/linphone_private.h"
#include "telvox_core/engine/log_tap.h"

namespace telvox_core::engine {

namespace {

constexpr int kForbidden = 403;
constexpr int kNotFound = 404;
constexpr int kDefaultSipPort = 5060;

using layout::OnMessage;

OnMessage providersOnMessage = nullptr;
// The channel whose message belle-sip is handing to the provider, and so to
// the gate, on this thread.
thread_local belle_sip_channel_t* deliveringChannel = nullptr;

void onMessage(void* listener, belle_sip_channel_t* channel, belle_sip_message_t* message) {
    belle_sip_channel_t* outer = std::exchange(deliveringChannel, channel);
    providersOnMessage(listener, channel, message);
    deliveringChannel = outer;
}

struct Peer {
    std::string address;
    std::string port;
};

std::optional<Peer> peerOf(belle_sip_channel_t* channel) {
    const addrinfo* peer = channel ? belle_sip_channel_get_peer(channel) : nullptr;
    if (!peer || !peer->ai_addr) return std::nullopt;
    char host[NI_MAXHOST];
    char port[NI_MAXSERV];
    if (getnameinfo(peer->ai_addr, peer->ai_addrlen, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0) {
        return std::nullopt;
    }
    return Peer{plainAddress(host), port};
}

std::string describe(belle_sip_channel_t* channel) {
    const auto peer = peerOf(channel);
    if (!peer) return "an unknown sender";
    return peer->address + ":" + peer->port + " (" + belle_sip_channel_get_transport_name(channel) + ")";
}

// The channel the stack keeps to a server of an account (a registrar or an
// outbound proxy), if it has one: found by the server's name and port as the
// stack resolved them, over the server's transport.
belle_sip_channel_t* channelTo(belle_sip_provider_t* provider, const LinphoneAddress* server) {
    const char* host = server ? linphone_address_get_domain(server) : nullptr;
    if (!host || !*host) return nullptr;
    const char* transport = linphone_address_get_transport(server) == LinphoneTransportTcp ? "TCP" : "UDP";
    belle_sip_listening_point_t* point = belle_sip_provider_get_listening_point(provider, transport);
    if (!point) return nullptr;
    const int port = linphone_address_get_port(server);
    belle_sip_hop_t* hop = belle_sip_hop_new(transport, nullptr, host, port > 0 ? port : kDefaultSipPort);
    belle_sip_object_ref(hop);
    belle_sip_channel_t* channel = belle_sip_listening_point_get_channel(point, hop);
    belle_sip_object_unref(hop);
    return channel;
}

template <class Visit>
void forEachAccount(LinphoneCore* core, Visit visit) {
    for (const bctbx_list_t* it = linphone_core_get_account_list(core); it; it = it->next) {
        visit(linphone_account_get_params(static_cast<LinphoneAccount*>(it->data)));
    }
}

}  // namespace

RequestOrigin::RequestOrigin(LinphoneCore* core, belle_sip_provider_t* provider, const std::vector<std::string>& trustedHosts)
    : core_(core), provider_(provider), trusted_(core, trustedHosts) {}

bool RequestOrigin::watchDeliveries(belle_sip_provider_t* provider) {
    static std::mutex installing;
    const std::lock_guard lock(installing);
    layout::ChannelListenerMethods* methods = layout::channelListenerMethods(provider, &onMessage);
    if (!methods) return false;
    if (methods->onMessage != &onMessage) {
        providersOnMessage = methods->onMessage;
        methods->onMessage = &onMessage;
    }
    return true;
}

std::string RequestOrigin::sender() {
    return describe(deliveringChannel);
}

std::optional<Refusal> RequestOrigin::refusal(belle_sip_request_t* request) const {
    const std::string method = belle_sip_request_get_method(request);
    if (method == "ACK" || method == "OPTIONS") return std::nullopt;

    belle_sip_channel_t* channel = deliveringChannel;
    const auto peer = peerOf(channel);
    bool trusted = peer && trusted_.includes(peer->address);
    bool anyAccount = false;
    bool forAnAccount = false;
    const belle_sip_uri_t* target = belle_sip_request_get_uri(request);
    const char* user = target ? belle_sip_uri_get_user(target) : nullptr;
    forEachAccount(core_, [&](const LinphoneAccountParams* params) {
        anyAccount = true;
        const LinphoneAddress* identity = linphone_account_params_get_identity_address(params);
        const char* own = identity ? linphone_address_get_username(identity) : nullptr;
        forAnAccount = forAnAccount || (user && own && std::strcmp(user, own) == 0);
        if (trusted || !channel) return;
        trusted = channelTo(provider_, linphone_account_params_get_server_address(params)) == channel;
        for (const bctbx_list_t* route = linphone_account_params_get_routes_addresses(params); route && !trusted;
             route = route->next) {
            trusted = channelTo(provider_, static_cast<const LinphoneAddress*>(route->data)) == channel;
        }
    });
    if (!trusted) {
        return Refusal{kForbidden, method + " from " + describe(channel) +
                                       " refused: neither a registrar or proxy of an account nor a trusted host"};
    }
    if (anyAccount && !forAnAccount) {
        return Refusal{kNotFound, method + " from " + describe(channel) + " refused: its Request-URI names no account"};
    }
    return std::nullopt;
}

}  // namespace telvox_core::engine
