#include "telvox_core/engine/request_shapes.h"

#include <belle-sip/belle-sip.h>

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/core/ascii_text.h"
#include "telvox_core/engine/messenger.h"

namespace telvox_core::engine {

namespace {

constexpr int kBadRequest = 400;
constexpr int kRequestEntityTooLarge = 413;
constexpr int kNotAcceptableHere = 488;
constexpr int kBadEvent = 489;

// A sip: or sips: address with a host: belle-sip keeps any other scheme of
// a From or To as an absolute URI beside it.
bool isSipAddressWithHost(const belle_sip_header_address_t* address) {
    const belle_sip_uri_t* uri = address ? belle_sip_header_address_get_uri(address) : nullptr;
    const char* host = uri ? belle_sip_uri_get_host(uri) : nullptr;
    return host && *host;
}

bool isAppMessageType(const belle_sip_header_content_type_t* header) {
    if (!header) return true;  // the SIP layer answers a MESSAGE without a type itself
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

std::optional<Refusal> messageRefusal(belle_sip_message_t* message) {
    if (!isSipAddressWithHost(BELLE_SIP_HEADER_ADDRESS(belle_sip_message_get_header_by_type(message, belle_sip_header_from_t)))) {
        return Refusal{kBadRequest, "its sender (From) is not a sip: or sips: address with a host"};
    }
    if (!isSipAddressWithHost(BELLE_SIP_HEADER_ADDRESS(belle_sip_message_get_header_by_type(message, belle_sip_header_to_t)))) {
        return Refusal{kBadRequest, "its recipient (To) is not a sip: or sips: address with a host"};
    }
    if (!isAppMessageType(belle_sip_message_get_header_by_type(message, belle_sip_header_content_type_t))) {
        return Refusal{kUnsupportedMediaType, "its type is not one the app takes"};
    }
    const size_t size = belle_sip_message_get_body_size(message);
    if (size > Messenger::kMaxBodyBytes) return Refusal{kRequestEntityTooLarge, "its body is larger than a chat takes"};
    const char* body = belle_sip_message_get_body(message);
    if (body && std::memchr(body, 0, size)) {
        return Refusal{kBadRequest, "its body holds a NUL byte, where its text would end"};
    }
    return std::nullopt;
}

}  // namespace

std::optional<Refusal> shapeRefusal(belle_sip_request_t* request) {
    const std::string_view method = belle_sip_request_get_method(request);
    belle_sip_message_t* message = BELLE_SIP_MESSAGE(request);
    if (method == "MESSAGE") return messageRefusal(message);
    if (method == "SUBSCRIBE") return Refusal{kBadEvent, "the engine serves no event package"};
    if (method == "INVITE" && invitesIntoAChatRoom(message)) {
        return Refusal{kNotAcceptableHere, "it invites into a chat room"};
    }
    return std::nullopt;
}

}  // namespace telvox_core::engine
