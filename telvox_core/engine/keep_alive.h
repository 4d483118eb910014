#pragma once

#include <chrono>

struct _LinphoneCore;
typedef struct belle_sip_provider belle_sip_provider_t;
typedef struct belle_sip_source belle_sip_source_t;

namespace telvox_core::engine {

// The transport keep-alive (a datagram of CRLFs; RFC 5626's ping over TCP)
// that keeps the NAT binding or the connection to the PBX open: sent only
// over the stack's channels to the accounts' registrars and outbound proxies.
// belle-sip's own sends one to every channel the stack holds, so it went to
// every stranger who ever sent a datagram, every 15 s. Runs in the stack's
// main loop, on the engine thread.
class KeepAlive {
public:
    KeepAlive(_LinphoneCore* core, belle_sip_provider_t* provider);
    ~KeepAlive();
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

    // In force at once; 0 stops the keep-alive.
    void setPeriod(std::chrono::milliseconds period);

private:
    void stop();
    void send();

    _LinphoneCore* core_;
    belle_sip_provider_t* provider_;
    belle_sip_source_t* timer_ = nullptr;
};

}  // namespace telvox_core::engine
