#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "telvox_core/engine/ep_config.h"
#include "telvox_core/engine/private_folder.h"
#include "telvox_core/engine/request_gate.h"
#include "telvox_core/engine/sip_capture.h"

struct _LinphoneCore;
struct _MSFactory;

namespace telvox_core::engine {

class ChannelSweep;
class KeepAlive;

// One started liblinphone core, set up the way this softphone needs it: no
// configuration file and no databases, its working files in a private
// temporary folder that is removed again, several calls at once without
// liblinphone pausing any of them, and none of liblinphone's own tones.
// Received messages pass a RequestGate first.
//
// It listens only where its accounts need it. On UDP (the PBX's transport,
// and so the one it starts with) at its port; over TCP only on the
// connections it opens itself: liblinphone's Contact names the connection's
// own port, so the PBX's requests come back over it, and a listener would
// only take connections from anyone else. Whoever can reach the port costs
// little: keep-alives go only to the PBX (KeepAlive), and no channel is kept
// for a stranger (ChannelSweep). Lives on the engine thread only.
class SipStack {
public:
    // The transports the core's accounts use.
    struct Transports {
        bool udp = false;
        bool tcp = false;
        friend bool operator==(const Transports&, const Transports&) = default;
    };
    struct Options {
        // Where to listen on UDP; without it, the document's port (a random one when it names none).
        std::optional<int> udpPort;
        Transports transports;
        RequestFilter filter = RequestFilter::refusing;
    };

    SipStack(const EpConfig& config, const Options& options);
    ~SipStack();  // stops the core cleanly and removes its folder
    SipStack(const SipStack&) = delete;
    SipStack& operator=(const SipStack&) = delete;

    _LinphoneCore* core() const { return core_; }
    _MSFactory* mediaFactory() const;
    const std::filesystem::path& workFolder() const { return folder_.path(); }
    // The port the core listens on for a transport ("udp" or "tcp"); 0 when
    // it takes nothing there from anyone.
    int listeningPort(const std::string& transport) const;
    // The UDP port it listens on whenever it does (LC_SIP_TRANSPORT_RANDOM
    // until it first did).
    int udpPort() const { return udpPort_; }
    // What the gate kept of received MESSAGEs and NOTIFYs (nothing without a gate).
    const SipCapture& capture() const { return capture_; }
    SipCapture& capture() { return capture_; }
    // Whether received requests pass the gate; false also for a stack made without one.
    bool gateAttached() const { return gate_ && gate_->attached(); }
    // Where a request is answered without liblinphone; none without a gate.
    belle_sip_provider_t* provider() const { return gate_ ? gate_->provider() : nullptr; }
    // The MESSAGEs a refusing gate lets through go to `take` (null: to
    // liblinphone again).
    void takeMessagesWith(std::function<void(belle_sip_request_t*)> take);

    // Listens as accounts with these transports need (none: as for UDP);
    // in force before the next request goes out.
    void listenFor(Transports used);

    // A new keep-alive period, in force at once; 0 switches it off.
    void setKeepAlive(std::chrono::milliseconds period);
    // SIP's timer T1 (500 ms), the base of every transaction's retransmits
    // and time-outs (an unanswered INVITE gives up after 64 T1), for
    // transactions started from now on.
    void setTimerT1(std::chrono::milliseconds t1);

    // The stack threw on received input and serves no more: its end waits
    // for nothing the network would have to bring.
    void abandon() { abandoned_ = true; }

private:
    // Once the transports are applied: the UDP port taken, its buffer, the sweep's watch.
    void settleListening();

    EpConfig config_;
    PrivateFolder folder_;
    _LinphoneCore* core_ = nullptr;
    SipCapture capture_;
    std::unique_ptr<RequestGate> gate_;
    std::unique_ptr<KeepAlive> keepAlive_;
    std::unique_ptr<ChannelSweep> sweep_;
    // The UDP port once listened on, taken again whenever UDP is.
    int udpPort_ = 0;
    Transports listening_;
    bool abandoned_ = false;
};

}  // namespace telvox_core::engine
