#include "telvox_core/engine/request_gate.h"

#include <belle-sip/belle-sip.h>
#include <linphone/core.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/core/ascii_text.h"
#include "telvox_core/engine/linphone_private.h"
#include "telvox_core/engine/log_tap.h"
#include "telvox_core/engine/messenger.h"
#include "telvox_core/engine/received_invite.h"
#include "telvox_core/engine/request_origin.h"
#include "telvox_core/engine/sip_capture.h"

namespace telvox_core::engine {

namespace {

constexpr int kBadRequest = 400;
constexpr int kRequestEntityTooLarge = 413;
constexpr int kUnsupportedMediaType = 415;
constexpr int kNotAcceptableHere = 488;

// liblinphone's SIP layer ("Sal") keeps its belle-sip stack, provider,
// user-agent header and listener as neighbours; it hands out the stack, and
// the other two are found beside it. Anything unexpected there leaves the
// gate out. The search ends at the stack, which lies within the layer.
struct LayerParts {
    belle_sip_provider_t* provider;
    belle_sip_listener_t* listener;
};

std::optional<LayerParts> layerParts(LinphoneCore* core) {
    LinphonePrivate::Sal* sal = linphone_core_get_sal(core);
    void* const stack = sal ? sal_get_stack_impl(sal) : nullptr;
    if (!stack) return std::nullopt;
    constexpr size_t kProviderAfterStack = 1;
    constexpr size_t kListenerAfterStack = 3;
    constexpr size_t kSearchedWords = 256;
    void* const* words = reinterpret_cast<void* const*>(sal);
    for (size_t i = 0; i < kSearchedWords; ++i) {
        if (words[i] != stack) continue;
        auto* provider = static_cast<belle_sip_object_t*>(words[i + kProviderAfterStack]);
        auto* listener = static_cast<belle_sip_object_t*>(words[i + kListenerAfterStack]);
        if (!provider || !listener || !BELLE_SIP_OBJECT_IS_INSTANCE_OF(provider, belle_sip_provider_t) ||
            belle_sip_provider_get_sip_stack(reinterpret_cast<belle_sip_provider_t*>(provider)) != stack ||
            !belle_sip_object_get_interface_methods(listener, belle_sip_listener_t_id)) {
            return std::nullopt;
        }
        return LayerParts{reinterpret_cast<belle_sip_provider_t*>(provider), reinterpret_cast<belle_sip_listener_t*>(listener)};
    }
    return std::nullopt;
}

methods_belle_sip_listener_t* methodsOf(belle_sip_listener_t* listener) {
    return static_cast<methods_belle_sip_listener_t*>(
        belle_sip_object_get_interface_methods(reinterpret_cast<belle_sip_object_t*>(listener), belle_sip_listener_t_id));
}

bool isAppMessageType(const belle_sip_header_content_type_t* header) {
    if (!header) return false;
    const char* type = belle_sip_header_content_type_get_type(header);
    const char* subtype = belle_sip_header_content_type_get_subtype(header);
    const std::string given = std::string(type ? type : "") + "/" + (subtype ? subtype : "");
    return std::any_of(std::begin(Messenger::kAppTypes), std::end(Messenger::kAppTypes),
                       [&](std::string_view appType) { return platform::equalsIgnoringCase(given, appType); });
}

bool invitesIntoAChatRoom(belle_sip_message_t* request) {
    for (const belle_sip_list_t* it = belle_sip_message_get_headers(request, BELLE_SIP_CONTACT); it; it = it->next) {
        if (belle_sip_parameters_has_parameter(BELLE_SIP_PARAMETERS(it->data), "text")) return true;
    }
    return false;
}

// The status code a request is refused with; none for one that goes on.
std::optional<int> refusal(belle_sip_request_t* request) {
    const std::string method = belle_sip_request_get_method(request);
    belle_sip_message_t* message = BELLE_SIP_MESSAGE(request);
    if (method == "MESSAGE" &&
        !isAppMessageType(belle_sip_message_get_header_by_type(message, belle_sip_header_content_type_t))) {
        return kUnsupportedMediaType;
    }
    if (method == "MESSAGE" && belle_sip_message_get_body_size(message) > Messenger::kMaxBodyBytes) {
        return kRequestEntityTooLarge;
    }
    // liblinphone and the app take a text up to its first NUL: the rest would be lost unseen.
    const char* body = belle_sip_message_get_body(message);
    if (method == "MESSAGE" && body && std::memchr(body, 0, belle_sip_message_get_body_size(message))) {
        LogTap::instance().write(2, "a MESSAGE whose body holds a NUL byte is refused: its text would end there");
        return kBadRequest;
    }
    if (method == "INVITE" && invitesIntoAChatRoom(message)) return kNotAcceptableHere;
    return std::nullopt;
}

void refuse(belle_sip_provider_t* provider, belle_sip_request_t* request, int code) {
    belle_sip_response_t* response = belle_sip_response_create_from_request(request, code);
    if (code == kUnsupportedMediaType) {
        std::string accepted;
        for (std::string_view type : Messenger::kAppTypes) accepted += (accepted.empty() ? "" : ", ") + std::string(type);
        belle_sip_message_add_header(BELLE_SIP_MESSAGE(response), belle_sip_header_create("Accept", accepted.c_str()));
    }
    belle_sip_server_transaction_t* transaction = belle_sip_provider_create_server_transaction(provider, request);
    belle_sip_server_transaction_send_response(transaction, response);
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
        if (gate->origin_ && !belle_sip_request_event_get_dialog(event)) {
            if (const auto refused = gate->origin_->refusal(request)) {
                LogTap::instance().write(2, refused->why);
                refuse(gate->provider_, request, refused->code);
                return;
            }
        }
        if (const auto code = gate->refusing_ ? refusal(request) : std::nullopt) {
            refuse(gate->provider_, request, *code);
            return;
        }
        const std::string_view method = belle_sip_request_get_method(request);
        if (method == "MESSAGE" && gate->refusing_ && gate->takeMessage_) {
            gate->takeMessage_(request);
            return;
        }
        // A transfer's outcome is taken only from a NOTIFY of its own dialog.
        if (method == "NOTIFY" && belle_sip_request_event_get_dialog(event)) {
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
