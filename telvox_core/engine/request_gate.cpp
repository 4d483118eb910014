#include "telvox_core/engine/request_gate.h"

#include <belle-sip/belle-sip.h>
#include <linphone/core.h>

#include <optional>
#include <string>
#include <string_view>

#include "telvox_core/engine/layout_probe.h"
#include "telvox_core/engine/linphone_private.h"
#include "telvox_core/engine/log_tap.h"
#include "telvox_core/engine/messenger.h"
#include "telvox_core/engine/received_invite.h"
#include "telvox_core/engine/request_origin.h"
#include "telvox_core/engine/request_shapes.h"
#include "telvox_core/engine/sip_capture.h"

namespace telvox_core::engine {

namespace {

std::optional<layout::LayerParts> layerParts(LinphoneCore* core) {
    LinphonePrivate::Sal* sal = linphone_core_get_sal(core);
    void* const stack = sal ? sal_get_stack_impl(sal) : nullptr;
    return stack ? layout::layerParts(sal, stack) : std::nullopt;
}

methods_belle_sip_listener_t* methodsOf(belle_sip_listener_t* listener) {
    return static_cast<methods_belle_sip_listener_t*>(
        belle_sip_object_get_interface_methods(reinterpret_cast<belle_sip_object_t*>(listener), belle_sip_listener_t_id));
}

// Answers without a transaction, so that nothing of the request is kept: a
// repeat of it is answered again, as the first was, and the acknowledgement
// of a refused INVITE finds nothing and is dropped (see the gate).
void refuse(belle_sip_provider_t* provider, belle_sip_request_t* request, const Refusal& refusal, bool explained) {
    belle_sip_response_t* response = belle_sip_response_create_from_request(request, refusal.code);
    if (refusal.code == kUnsupportedMediaType) {
        std::string accepted;
        for (std::string_view type : Messenger::kAppTypes) accepted += (accepted.empty() ? "" : ", ") + std::string(type);
        belle_sip_message_add_header(BELLE_SIP_MESSAGE(response), belle_sip_header_create("Accept", accepted.c_str()));
    }
    if (explained) {
        const std::string warning = "399 - \"" + refusal.why + "\"";
        belle_sip_message_add_header(BELLE_SIP_MESSAGE(response), belle_sip_header_create("Warning", warning.c_str()));
    }
    belle_sip_object_ref(response);
    belle_sip_provider_send_response(provider, response);
    belle_sip_object_unref(response);
}

template <class Event>
using LayerMethod = void (*methods_belle_sip_listener_t::*)(belle_sip_listener_t*, Event*);

// Hands an event to the layer's listener, catching what the layer throws.
template <class Event>
void forward(belle_sip_listener_t* layer, LayerMethod<Event> method, Event* event) {
    try {
        (methodsOf(layer)->*method)(layer, event);
    } catch (const std::exception& error) {
        LogTap::instance().write(1, std::string("the SIP stack threw on received input (") + error.what() + ") and serves on");
    } catch (...) {
        LogTap::instance().write(1, "the SIP stack threw on received input and serves on");
    }
}

}  // namespace

RequestGate::RequestGate(LinphoneCore* core, bool refusing, SipCapture& capture,
                         const std::vector<std::string>& trustedHosts)
    : refusing_(refusing), capture_(capture) {
    const auto parts = layerParts(core);
    if (!parts || !RequestOrigin::watchDeliveries(parts->provider)) {
        LogTap::instance().write(1, "the SIP layer is not laid out as expected: the request gate stays out");
        return;
    }
    if (refusing) origin_ = std::make_unique<RequestOrigin>(core, parts->provider, trustedHosts);
    provider_ = parts->provider;
    layer_ = parts->listener;
    belle_sip_object_ref(layer_);

    belle_sip_listener_callbacks_t callbacks{};
    callbacks.process_request_event = [](void* self, const belle_sip_request_event_t* event) {
        auto* gate = static_cast<RequestGate*>(self);
        belle_sip_request_t* request = belle_sip_request_event_get_request(event);
        const std::string method = belle_sip_request_get_method(request);
        const bool inDialog = belle_sip_request_event_get_dialog(event) != nullptr;
        // Refusals keep no transaction, so the acknowledgement of a refused
        // INVITE comes here matching nothing; the SIP layer would answer it.
        if (method == "ACK" && !inDialog) return;
        if (gate->origin_ && !inDialog) {
            if (const auto refused = gate->origin_->refusal(request)) {
                LogTap::instance().write(2, refused->why);
                refuse(gate->provider_, request, *refused, false);
                return;
            }
        }
        if (const auto refused = gate->refusing_ ? shapeRefusal(request) : std::nullopt) {
            LogTap::instance().write(2, method + " from " + RequestOrigin::sender() + " refused: " + refused->why);
            refuse(gate->provider_, request, *refused, true);
            return;
        }
        // A transfer's outcome is taken only from a NOTIFY of its own dialog.
        if (method == "MESSAGE" || (method == "NOTIFY" && inDialog)) {
            gate->capture_.received(parsedText(BELLE_SIP_MESSAGE(request)));
        }
        forward(gate->layer_, &methods_belle_sip_listener_t::process_request_event, event);
        // The layer has taken the message and answered it. Its transaction
        // lives on for 32 s to absorb retransmissions, which needs no body: a
        // flood of large messages would otherwise hold them all meanwhile.
        if (method == "MESSAGE") belle_sip_message_set_body(BELLE_SIP_MESSAGE(request), nullptr, 0);
    };
    callbacks.process_response_event = [](void* self, const belle_sip_response_event_t* event) {
        forward(static_cast<RequestGate*>(self)->layer_, &methods_belle_sip_listener_t::process_response_event, event);
    };
    callbacks.process_dialog_terminated = [](void* self, const belle_sip_dialog_terminated_event_t* event) {
        forward(static_cast<RequestGate*>(self)->layer_, &methods_belle_sip_listener_t::process_dialog_terminated, event);
    };
    callbacks.process_io_error = [](void* self, const belle_sip_io_error_event_t* event) {
        forward(static_cast<RequestGate*>(self)->layer_, &methods_belle_sip_listener_t::process_io_error, event);
    };
    callbacks.process_timeout = [](void* self, const belle_sip_timeout_event_t* event) {
        forward(static_cast<RequestGate*>(self)->layer_, &methods_belle_sip_listener_t::process_timeout, event);
    };
    callbacks.process_transaction_terminated = [](void* self, const belle_sip_transaction_terminated_event_t* event) {
        forward(static_cast<RequestGate*>(self)->layer_, &methods_belle_sip_listener_t::process_transaction_terminated,
                event);
    };
    callbacks.process_auth_requested = [](void* self, belle_sip_auth_event_t* event) {
        forward(static_cast<RequestGate*>(self)->layer_, &methods_belle_sip_listener_t::process_auth_requested, event);
    };
    gate_ = belle_sip_listener_create_from_callbacks(&callbacks, this);
    belle_sip_provider_remove_sip_listener(provider_, layer_);
    belle_sip_provider_add_sip_listener(provider_, gate_);
}

RequestGate::~RequestGate() {
    if (!gate_) return;
    belle_sip_object_unref(gate_);
    belle_sip_object_unref(layer_);
}

}  // namespace telvox_core::engine
