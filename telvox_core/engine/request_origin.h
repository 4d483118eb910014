#pragma once

#include <optional>
#include <string>
#include <vector>

#include "telvox_core/engine/refusal.h"
#include "telvox_core/engine/trusted_hosts.h"

struct _LinphoneCore;
typedef struct belle_sip_provider belle_sip_provider_t;
typedef struct _belle_sip_request belle_sip_request_t;

namespace telvox_core::engine {

// Who may speak for the PBX. A request outside any dialog is taken only when
// it arrived from where the stack talks to the registrar or an outbound proxy
// of one of the core's accounts (the same UDP address and port, or the same
// TCP connection, as the stack resolved and opened them), or from a host the
// endpoint document trusts (any port); its Request-URI must then name the
// user of one of the accounts (with no account, any). The sender is the peer
// of the connection the request came over, never what its Via says.
// Refusals are 403 (not from the PBX) and 404 (not for this account).
// Acknowledgements and OPTIONS (which the stack answers itself) are taken
// from anyone. Engine thread only.
class RequestOrigin {
public:
    // `provider` is the stack's, whose deliveries watchDeliveries must have
    // been able to watch; `trustedHosts` as TrustedHosts takes them.
    RequestOrigin(_LinphoneCore* core, belle_sip_provider_t* provider, const std::vector<std::string>& trustedHosts);

    // Makes the channel that delivers each received message known to
    // refusal(), by standing in belle-sip's provider where it hears its
    // channels (the same for every provider in the process). False when that
    // place is not laid out as in belle-sip 5.1.
    static bool watchDeliveries(belle_sip_provider_t* provider);
    // The peer of the connection that delivers the message being handled
    // ("127.0.0.1:5060 (UDP)").
    static std::string sender();

    // For a request outside any dialog, while belle-sip delivers it; `why`
    // is the log line, naming the sender.
    std::optional<Refusal> refusal(belle_sip_request_t* request) const;

private:
    _LinphoneCore* core_;
    belle_sip_provider_t* provider_;
    TrustedHosts trusted_;
};

}  // namespace telvox_core::engine
