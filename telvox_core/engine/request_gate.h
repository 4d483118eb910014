#pragma once

#include <memory>
#include <string>
#include <vector>

struct _LinphoneCore;
typedef struct belle_sip_provider belle_sip_provider_t;
typedef struct structbelle_sip_listener_t belle_sip_listener_t;

namespace telvox_core::engine {

class RequestOrigin;
class SipCapture;

// How received messages reach liblinphone's SIP layer. Only tests choose
// another than `refusing`, to reach liblinphone's own parsers.
enum class RequestFilter {
    refusing,  // through the gate, which refuses what the layer cannot take
    passing,   // through the gate, which refuses nothing (and still catches)
    absent,    // straight to the layer
};

// Stands where belle-sip hands received messages to liblinphone's SIP layer.
// It answers, before liblinphone reads a word of them, the requests outside a
// dialog that do not come from the PBX (403) or are not for its account (404)
// as RequestOrigin decides, and the requests that the layer cannot take whole
// and this softphone has no use for (shapeRefusal: a chat whose sender is no
// SIP address, a MESSAGE of a type the app does not take, an INVITE into a
// chat room, ...), the latter with a Warning that says why. Each refusal is
// one line in the core log and one answer per received request, sent
// without a transaction: nothing of a refused request is kept, and a repeat
// of it is answered again.
// Everything else goes on to the layer unchanged (MESSAGEs and NOTIFYs handed
// to the capture first), and a throw out of the
// layer's handling of it is caught here, before it unwinds belle-sip's loop:
// logged, the stack serves on (the message goes unanswered; the layer made
// its transaction first, so repeats of it are absorbed). Engine thread only;
// ends after the core it stands in (the SIP layer's listener stays in its
// hands until then).
class RequestGate {
public:
    // Installs the gate; when the SIP layer is not laid out as expected it
    // stays out (logged), and the engine does not run such a stack.
    // `trustedHosts`: see RequestOrigin; only a refusing gate checks origins.
    RequestGate(_LinphoneCore* core, bool refusing, SipCapture& capture, const std::vector<std::string>& trustedHosts);
    ~RequestGate();
    RequestGate(const RequestGate&) = delete;
    RequestGate& operator=(const RequestGate&) = delete;

    bool attached() const { return gate_ != nullptr; }

private:
    bool refusing_;
    SipCapture& capture_;
    std::unique_ptr<RequestOrigin> origin_;
    belle_sip_provider_t* provider_ = nullptr;
    belle_sip_listener_t* layer_ = nullptr;  // the SIP layer's own listener, one reference held
    belle_sip_listener_t* gate_ = nullptr;
};

}  // namespace telvox_core::engine
