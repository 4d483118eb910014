#pragma once

#include <memory>
#include <string>
#include <vector>

struct _LinphoneCore;
struct _LinphoneCoreCbs;

namespace telvox_core::engine {

// The hosts the endpoint document trusts to speak for the PBX (its
// "trustedHosts"), by the addresses their names resolve to. Names are
// resolved by the stack's own resolver, as the account's servers are, without
// waiting on the engine's thread: when the core starts, after each
// registration that went through and whenever the network is reachable
// again, so that a host whose name did not resolve at start (a VPN not up
// yet) is trusted once it does. A resolution that fails keeps what the last
// one gave. An entry that is neither a host name nor an address ("host:port",
// "[::1]", "sip:...") is refused with a line in the core log. Engine thread
// only; may outlive its core, whose callbacks it leaves as the core goes off.
class TrustedHosts {
public:
    TrustedHosts(_LinphoneCore* core, const std::vector<std::string>& entries);
    ~TrustedHosts();
    TrustedHosts(const TrustedHosts&) = delete;
    TrustedHosts& operator=(const TrustedHosts&) = delete;

    // Whether a numeric address (IPv4 without the IPv6 mapping) is one of theirs.
    bool includes(const std::string& address) const;

private:
    struct Host;

    void resolveNames();
    void stopResolving();
    void leaveCore();

    _LinphoneCore* core_;
    _LinphoneCoreCbs* callbacks_;
    std::vector<std::unique_ptr<Host>> hosts_;
    bool coreGoing_ = false;
};

// A numeric address as getnameinfo writes it, without the IPv4 mapping
// ("::ffff:10.0.0.1" is 10.0.0.1).
std::string plainAddress(std::string address);

}  // namespace telvox_core::engine
