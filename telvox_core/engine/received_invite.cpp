#include "telvox_core/engine/received_invite.h"

#include "telvox_core/engine/linphone_private.h"

namespace telvox_core::engine {

std::optional<std::string> receivedInvite(LinphoneCall* call) {
    const LinphoneCallParams* remote = linphone_call_get_remote_params(call);
    auto* message = static_cast<belle_sip_message_t*>(remote ? linphone_call_params_get_custom_headers(remote) : nullptr);
    if (!message || !BELLE_SIP_OBJECT_IS_INSTANCE_OF(message, belle_sip_request_t) ||
        std::string_view(belle_sip_request_get_method(BELLE_SIP_REQUEST(message))) != "INVITE") {
        return std::nullopt;
    }
    return parsedText(message);
}

std::string parsedText(belle_sip_message_t* message) {
    char* head = belle_sip_object_to_string(message);  // up to the blank line
    std::string text = head ? head : "";
    belle_sip_free(head);
    if (const char* body = belle_sip_message_get_body(message)) text.append(body, belle_sip_message_get_body_size(message));
    return text;
}

}  // namespace telvox_core::engine
