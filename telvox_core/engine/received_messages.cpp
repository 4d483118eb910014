#include "telvox_core/engine/received_messages.h"

#include <belle-sip/belle-sip.h>

#include <string_view>

#include "platform/core/ascii_text.h"
#include "telvox_core/engine/event_sink.h"
#include "telvox_core/engine/received_invite.h"
#include "telvox_core/engine/sip_stack.h"

namespace telvox_core::engine {

namespace {

constexpr int kOk = 200;

// Over UDP without a transaction, which would keep the request for 32 s to
// answer its repeats (take() answers them itself). Over TCP through one, so
// that the answer goes back over the connection the request came on; it ends
// at once there.
void answer(belle_sip_provider_t* provider, belle_sip_request_t* request, int code) {
    belle_sip_response_t* response = belle_sip_response_create_from_request(request, code);
    const auto* via = belle_sip_message_get_header_by_type(BELLE_SIP_MESSAGE(request), belle_sip_header_via_t);
    if (via && std::string_view(belle_sip_header_via_get_transport_lowercase(via)) != "udp") {
        belle_sip_server_transaction_send_response(belle_sip_provider_create_server_transaction(provider, request), response);
        return;
    }
    belle_sip_object_ref(response);
    belle_sip_provider_send_response(provider, response);
    belle_sip_object_unref(response);
}

// A party as liblinphone names one in a chat ("sip:102@pbx.example"): the
// scheme, user and host of its address, without display name, port or
// parameters; "" when its address is no SIP address with a host.
std::string partyOf(const belle_sip_header_address_t* header) {
    const belle_sip_uri_t* uri = header ? belle_sip_header_address_get_uri(header) : nullptr;
    const char* host = uri ? belle_sip_uri_get_host(uri) : nullptr;
    if (!host || !*host) return {};
    std::string party = belle_sip_uri_is_secure(uri) ? "sips:" : "sip:";
    if (const char* user = belle_sip_uri_get_user(uri)) {
        char* escaped = belle_sip_uri_to_escaped_username(user);
        party += std::string(escaped) + "@";
        belle_sip_free(escaped);
    }
    const bool ipv6 = std::string_view(host).find(':') != std::string_view::npos;
    return party + (ipv6 ? "[" + std::string(host) + "]" : std::string(host));
}

std::string typeOf(const belle_sip_header_content_type_t* header) {
    const char* type = header ? belle_sip_header_content_type_get_type(header) : nullptr;
    const char* subtype = header ? belle_sip_header_content_type_get_subtype(header) : nullptr;
    if (!type || !subtype) return {};
    return platform::asciiLower(std::string(type) + "/" + subtype);
}

// What tells a MESSAGE from its retransmissions.
std::string keyOf(belle_sip_message_t* message) {
    const auto* callId = belle_sip_message_get_header_by_type(message, belle_sip_header_call_id_t);
    const auto* cseq = belle_sip_message_get_header_by_type(message, belle_sip_header_cseq_t);
    const auto* from = belle_sip_message_get_header_by_type(message, belle_sip_header_from_t);
    const char* id = callId ? belle_sip_header_call_id_get_call_id(callId) : nullptr;
    const char* tag = from ? belle_sip_header_from_get_tag(from) : nullptr;
    return std::string(id ? id : "") + '\n' + std::to_string(cseq ? belle_sip_header_cseq_get_seq_number(cseq) : 0) +
           '\n' + (tag ? tag : "");
}

}  // namespace

ReceivedMessages::ReceivedMessages(SipStack& stack, EventSink& sink) : stack_(stack), sink_(sink) {
    stack_.takeMessagesWith([this](belle_sip_request_t* request) { take(request); });
}

ReceivedMessages::~ReceivedMessages() {
    stack_.takeMessagesWith(nullptr);
}

void ReceivedMessages::take(belle_sip_request_t* request) {
    answer(stack_.provider(), request, kOk);
    belle_sip_message_t* message = BELLE_SIP_MESSAGE(request);
    if (isRepeat(keyOf(message))) return;
    OnInstantMessageParam param;
    param.fromUri = partyOf(BELLE_SIP_HEADER_ADDRESS(belle_sip_message_get_header_by_type(message, belle_sip_header_from_t)));
    param.toUri = partyOf(BELLE_SIP_HEADER_ADDRESS(belle_sip_message_get_header_by_type(message, belle_sip_header_to_t)));
    param.contentType = typeOf(belle_sip_message_get_header_by_type(message, belle_sip_header_content_type_t));
    if (const char* body = belle_sip_message_get_body(message)) param.msgBody.assign(body, belle_sip_message_get_body_size(message));
    param.rdata.wholeMsg = parsedText(message);
    param.rdata.info = param.rdata.wholeMsg.substr(0, param.rdata.wholeMsg.find("\r\n"));
    sink_.onInstantMessage(param);
}

bool ReceivedMessages::isRepeat(std::string key) {
    const auto now = Clock::now();
    while (!byAge_.empty() && (byAge_.front().first + kRepeatsFor < now || byAge_.size() >= kMostRemembered)) {
        remembered_.erase(byAge_.front().second);
        byAge_.pop_front();
    }
    if (!remembered_.insert(key).second) return true;
    byAge_.emplace_back(now, std::move(key));
    return false;
}

}  // namespace telvox_core::engine
