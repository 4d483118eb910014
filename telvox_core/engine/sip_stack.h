#pragma once

#include <chrono>
#include <filesystem>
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

// One started liblinphone core, set up the way this softphone needs it: no
// configuration file and no databases, its working files in a private
// temporary folder that is removed again, listening on UDP and TCP, several
// calls at once without liblinphone pausing any of them, and none of
// liblinphone's own tones. Received messages pass a RequestGate first.
// Lives on the engine thread only.
class SipStack {
public:
    struct Ports {
        int udp;
        int tcp;
    };
    struct Options {
        // The first period of the transport keep-alive (CRLF packets to
        // every peer the stack talks to); 0 leaves it off.
        std::chrono::milliseconds keepAlive{0};
        // Where to listen; without them, the document's port (random ones when it names none).
        std::optional<Ports> ports;
        RequestFilter filter = RequestFilter::refusing;
    };

    SipStack(const EpConfig& config, const Options& options);
    ~SipStack();  // stops the core cleanly and removes its folder
    SipStack(const SipStack&) = delete;
    SipStack& operator=(const SipStack&) = delete;

    _LinphoneCore* core() const { return core_; }
    _MSFactory* mediaFactory() const;
    const std::filesystem::path& workFolder() const { return folder_.path(); }
    // The port the core listens on for a transport ("udp" or "tcp").
    int listeningPort(const std::string& transport) const;
    Ports listeningPorts() const;
    // What the gate kept of received MESSAGEs and NOTIFYs (nothing without a gate).
    const SipCapture& capture() const { return capture_; }
    SipCapture& capture() { return capture_; }
    // Whether received requests pass the gate; false also for a stack made without one.
    bool gateAttached() const { return gate_ && gate_->attached(); }

    // A new keep-alive period, in force at once; 0 switches it off.
    void setKeepAlive(std::chrono::milliseconds period);

    // The stack threw on received input and serves no more: its end waits
    // for nothing the network would have to bring.
    void abandon() { abandoned_ = true; }

private:
    PrivateFolder folder_;
    _LinphoneCore* core_ = nullptr;
    SipCapture capture_;
    std::unique_ptr<RequestGate> gate_;
    bool abandoned_ = false;
};

}  // namespace telvox_core::engine
