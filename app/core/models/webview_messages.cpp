/*
 * Translates between the page's JSON envelopes and typed campaign messages. An incoming envelope
 * is checked by fromWebview(), its type is mapped to a kind by kindNamed(), and bodyFrom() builds
 * the matching variant alternative. Outgoing messages take the reverse path: kindOf() finds the
 * kind from the alternative held, the enum table gives its wire name and bodyJson() the body.
 * Which kinds pass depends on the direction; campaign end is the one accepted both ways. Missed
 * calls and card events are read separately, outside the variant.
 */
#include "app/core/models/webview_messages.h"

#include "app/core/models/record_forms.h"

namespace corvala {
namespace {

using enum WebviewMessageContentTypeId;

// What the app's code asked of a message that is never sent.
class UnimplementedError : public platform::Error {
public:
    using Error::Error;
};

constexpr std::string_view cannotConvert = "Cannot convert the provided data from webview.";

// Text is looked up as it is; any other JSON type is looked up by its dump, so a type of 5 is
// searched as "5" and the error can name it.
WebviewMessageContentTypeId kindNamed(const Json& type) {
    const std::string wire = type.is_string() ? type.get<std::string>() : type.dump();
    try {
        return enumTableOf(WebviewMessageContentTypeId{}).parseWire(wire);
    } catch (const std::invalid_argument& unknown) {
        // Rethrown so that callers meet an unknown kind as a page message error, not as a standard
        // library exception.
        throw PageMessageError(unknown.what());
    }
}

CampaignClientCall clientCallFrom(const JsonFields& fields) {
    CampaignClientCall client{.id = fields.integer("id"), .name = fields.text("name")};
    // Reads number0 to number9 and drops the results; the calls remain so that a mistyped number
    // is still reported.
    for (int k = 0; k <= 9; ++k) fields.optionalText("number" + std::to_string(k));
    client.info = fields.text("info");
    fields.optionalText("externalId");
    // Dropped as well, but read as a required integer, so a client call without a status is
    // refused.
    fields.integer("statusId");
    return client;
}

WebviewMessageContents bodyFrom(WebviewMessageContentTypeId kind, const Json& message) {
    const JsonFields fields(message, "WebviewMessage.body");
    switch (kind) {
        case campaignBegin: return Campaign{.id = fields.integer("id"), .name = fields.text("name")};
        case campaignClientCallBegin: return clientCallFrom(fields);
        case campaignEnded: return CampaignEnded{.id = fields.integer("id")};
        case campaignClientCallEnded:
            throw PageMessageError("CampaignClientCallEndedMessage cannot be received from Webview.");
        case campaignStarted: throw PageMessageError("CampaignStartedMessage cannot be received from Webview.");
    }
    // Reached when the kind matches no case above. Without a default label, the compiler can warn
    // when a new kind is left out of the switch.
    throw PageMessageError(std::string(cannotConvert));
}

}  // namespace

std::string Campaign::toString() const { return RecordText("Campaign").field("id", id).field("name", name).str(); }

std::string CampaignClientCall::getAor(const std::string& domainName) const {
    return "sip:outbound_" + std::to_string(id) + "@" + domainName;
}

std::string CampaignClientCall::toString() const {
    return RecordText("CampaignClientCall").field("id", id).field("name", name).field("info", info).str();
}

WebviewMessageContentTypeId kindOf(const WebviewMessageContents& body) {
    // Indexed by the variant's position, so it must follow the order of alternatives in
    // WebviewMessageContents: CampaignEnded is at index 4 and gives campaignEnded. Reordering the
    // variant means reordering this list.
    static constexpr WebviewMessageContentTypeId byAlternative[] = {
        campaignBegin, campaignClientCallBegin, campaignClientCallEnded, campaignStarted, campaignEnded};
    return byAlternative[body.index()];
}

Json bodyJson(const WebviewMessageContents& body) {
    // Needs an overload for each alternative; std::visit does not compile if one is missing.
    struct Visitor {
        Json operator()(const Campaign&) const {
            throw UnimplementedError("CampaignBeginMessage cannot be sent to webview");
        }
        Json operator()(const CampaignClientCall&) const { throw UnimplementedError(""); }
        Json operator()(const CampaignClientCallEnded&) const { return Json::object(); }
        Json operator()(const CampaignStarted& started) const { return Json{{"id", started.id}}; }
        Json operator()(const CampaignEnded& ended) const { return Json{{"id", ended.id}}; }
    };
    return std::visit(Visitor{}, body);
}

Json WebviewMessage::toJson() const { return Json{{"body", bodyJson(body)}}; }

std::string WebviewMessage::toWebview() const {
    // The table lists every kind, so the result is dereferenced without a check.
    const auto wire = enumTableOf(WebviewMessageContentTypeId{}).toWire(kindOf(body));
    // CampaignStarted with id 7 becomes {"type":"campaign_beginned","message":{"id":7}}.
    return Json{{"type", *wire}, {"message", bodyJson(body)}}.dump();
}

WebviewMessage WebviewMessage::fromWebview(const Json& map) {
    // The key checks must come before map["type"], since operator[] on a const object requires the
    // key to exist. A null message passes here and is left to the body's reader.
    if (!map.is_object() || !map.contains("type") || !map.contains("message") || map["type"].is_null()) {
        throw PageMessageError(std::string(cannotConvert));
    }
    return WebviewMessage{.body = bodyFrom(kindNamed(map["type"]), map["message"])};
}

// A page that is no object, or whose type is not text, gives false and does not throw.
bool MissedCallBack::isOne(const Json& page) {
    const auto type = page.find("type");
    return type != page.end() && *type == "missed_call";
}

// Does not check the type itself; isOne() is the test for that.
MissedCallBack MissedCallBack::fromPage(const Json& page) {
    // Stands in as JSON null for a missing message, so the fault is reported by the field reader
    // under "missed_call.message". It is static so that the reference outlives the reader.
    static const Json absent;
    const auto message = page.find("message");
    const JsonFields fields(message != page.end() ? *message : absent, "missed_call.message");
    return {.to = fields.text("to"), .groupId = fields.optionalInteger("group_id")};
}

std::optional<std::string> cardInternalEvent(const Json& message) {
    const auto event = message.find("internalEvent");
    if (event == message.end()) return std::nullopt;
    // A key that is present but null is an error, not an absent event: the text then ends in "but
    // null".
    if (!event->is_string()) throw PageMessageError("internalEvent is not text but " + std::string(event->type_name()));
    return event->get<std::string>();
}

}  // namespace corvala
