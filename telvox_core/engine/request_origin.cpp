#include "telvox_core/engine/request_origin.h"

#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "telvox_core/engine/linphone_private.h"
#include "telvox_core/engine/log_tap.h"
#include "telvox_core/engine/stack_channels.h"

namespace telvox_core::engine {

namespace {

constexpr int kForbidden = 403;
constexpr int kNotFound = 404;

// belle-sip 5.1's methods of a channel's listener (src/channel.h), which the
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

OnMessage providersOnMessage = nullptr;
// The channel whose message belle-sip is handing to the provider, and so to
// the gate, on this thread.
thread_local belle_sip_channel_t* deliveringChannel = nullptr;

void onMessage(void* listener, belle_sip_channel_t* channel, belle_sip_message_t* message) {
    belle_sip_channel_t* outer = std::exchange(deliveringChannel, channel);
    providersOnMessage(listener, channel, message);
    deliveringChannel = outer;
}

// A numeric address without the IPv4 mapping ("::ffff:10.0.0.1" is 10.0.0.1).
std::string plainAddress(std::string address) {
    constexpr std::string_view mapped = "::ffff:";
    if (address.starts_with(mapped) && address.find('.') != std::string::npos) address.erase(0, mapped.size());
    return address;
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

// Every numeric address of a host: itself when it is one.
std::vector<std::string> addressesOf(const std::string& host) {
    std::vector<std::string> out;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_DGRAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0) {
        LogTap::instance().write(1, "the trusted host " + host + " has no address; it is not trusted");
        return out;
    }
    for (const addrinfo* it = found; it; it = it->ai_next) {
        char address[NI_MAXHOST];
        if (getnameinfo(it->ai_addr, it->ai_addrlen, address, sizeof address, nullptr, 0, NI_NUMERICHOST) == 0) {
            out.push_back(plainAddress(address));
        }
    }
    freeaddrinfo(found);
    return out;
}

template <class Visit>
void forEachAccount(LinphoneCore* core, Visit visit) {
    for (const bctbx_list_t* it = linphone_core_get_account_list(core); it; it = it->next) {
        visit(linphone_account_get_params(static_cast<LinphoneAccount*>(it->data)));
    }
}

}  // namespace

RequestOrigin::RequestOrigin(LinphoneCore* core, belle_sip_provider_t* provider, const std::vector<std::string>& trustedHosts)
    : core_(core), provider_(provider) {
    for (const std::string& host : trustedHosts) {
        for (std::string& address : addressesOf(host)) trustedAddresses_.push_back(std::move(address));
    }
}

bool RequestOrigin::watchDeliveries(belle_sip_provider_t* provider) {
    static std::mutex installing;
    const std::lock_guard lock(installing);
    auto* methods = static_cast<ChannelListenerMethods*>(
        belle_sip_object_get_interface_methods(BELLE_SIP_OBJECT(provider), belle_sip_channel_listener_t_id));
    if (!methods || methods->desc.id != belle_sip_channel_listener_t_id || !methods->desc.ifname ||
        std::strcmp(methods->desc.ifname, "belle_sip_channel_listener_t") != 0 || !methods->onMessage) {
        return false;
    }
    if (methods->onMessage != &onMessage) {
        providersOnMessage = methods->onMessage;
        methods->onMessage = &onMessage;
    }
    return true;
}

bool RequestOrigin::speaksForThePbx(belle_sip_channel_t* channel) const {
    if (!channel) return false;
    const auto pbx = accountChannels(core_, provider_);
    if (std::find(pbx.begin(), pbx.end(), channel) != pbx.end()) return true;
    if (trustedAddresses_.empty()) return false;
    const auto peer = peerOf(channel);
    return peer && std::find(trustedAddresses_.begin(), trustedAddresses_.end(), peer->address) != trustedAddresses_.end();
}

std::optional<RequestOrigin::Refusal> RequestOrigin::refusal(belle_sip_request_t* request) const {
    const std::string method = belle_sip_request_get_method(request);
    if (method == "ACK" || method == "OPTIONS") return std::nullopt;

    belle_sip_channel_t* channel = deliveringChannel;
    bool anyAccount = false;
    bool forAnAccount = false;
    const belle_sip_uri_t* target = belle_sip_request_get_uri(request);
    const char* user = target ? belle_sip_uri_get_user(target) : nullptr;
    forEachAccount(core_, [&](const LinphoneAccountParams* params) {
        anyAccount = true;
        const LinphoneAddress* identity = linphone_account_params_get_identity_address(params);
        const char* own = identity ? linphone_address_get_username(identity) : nullptr;
        forAnAccount = forAnAccount || (user && own && std::strcmp(user, own) == 0);
    });
    if (!speaksForThePbx(channel)) {
        return Refusal{kForbidden, method + " from " + describe(channel) +
                                       " refused: neither a registrar or proxy of an account nor a trusted host"};
    }
    if (anyAccount && !forAnAccount) {
        return Refusal{kNotFound, method + " from " + describe(channel) + " refused: its Request-URI names no account"};
    }
    return std::nullopt;
}

}  // namespace telvox_core::engine
