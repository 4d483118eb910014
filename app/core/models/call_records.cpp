/*
 * Builds the call records, writes them to JSON and renders them as text. Numbers and details are
 * also read back from JSON, where CallDetails hands its nested contact and number to those
 * records' own readers; state and media go outwards only. In each record the JSON keys and the
 * text fields are listed in the same order. The JSON type keeps insertion order, so moving a pair
 * changes the output.
 */
#include "app/core/models/call_records.h"

#include <utility>

#include "app/core/models/contact_records.h"
#include "app/core/models/record_forms.h"

namespace corvala {

CallNumber CallNumber::unknown(std::string number) {
    return {.type = CallNumberType::sip, .number = std::move(number)};
}

// Neither key is given a fallback here, unlike the flags that CallDetails reads with flagOr.
CallNumber CallNumber::fromJson(const Json& json) {
    const JsonFields fields(json, "CallNumber");
    return {.type = fields.enumeration<CallNumberType>("type"), .number = fields.text("number")};
}

Json CallNumber::toJson() const {
    return Json{{"type", enumJson(type)}, {"number", number}};
}

std::string CallNumber::toString() const {
    return RecordText("CallNumber").field("type", type).field("number", number).str();
}

CallDetails CallDetails::unknown(std::optional<std::string> number, std::optional<std::string> domainName) {
    CallNumber callNumber = CallNumber::unknown(number.value_or("???"));
    return {.contact = Contact::unknown(std::move(number), std::move(domainName)), .number = std::move(callNumber)};
}

// Contact fields not named here keep their defaults, and so do the three flags and the two
// optional ids of the details.
CallDetails CallDetails::group(const ContactGroup& group) {
    return {.contact = {.id = group.id,
                        .contactType = ContactType::group,
                        .displayName = group.displayName,
                        .domainName = group.domainName},
            .number = {.type = CallNumberType::pin,
                       .number = group.groupPin ? std::to_string(*group.groupPin) : std::string()}};
}

CallDetails CallDetails::fromJson(const Json& json) {
    const JsonFields fields(json, "CallDetails");
    // The three flags fall back to false, which matches the defaults of the struct. The last two
    // fields are read as optionals, so their absence can be told from a real value.
    return {.contact = fields.record<Contact>("contact"),
            .number = fields.record<CallNumber>("number"),
            .forCurrentCampaign = fields.flagOr("forCurrentCampaign", false),
            .forTransfer = fields.flagOr("forTransfer", false),
            .fromCard = fields.flagOr("fromCard", false),
            .missingACDCallGroupId = fields.optionalInteger("missingACDCallGroupId"),
            .communicationId = fields.optionalText("communicationId")};
}

// The keys of the two optionals are written even when they hold nothing, so the set of keys is the
// same for every call.
Json CallDetails::toJson() const {
    return Json{
        {"contact", contact.toJson()},
        {"number", number.toJson()},
        {"forCurrentCampaign", forCurrentCampaign},
        {"forTransfer", forTransfer},
        {"fromCard", fromCard},
        {"missingACDCallGroupId", nullable(missingACDCallGroupId)},
        {"communicationId", nullable(communicationId)},
    };
}

std::string CallDetails::toString() const {
    return RecordText("CallDetails")
        .field("contact", contact)
        .field("number", number)
        .field("forCurrentCampaign", forCurrentCampaign)
        .field("forTransfer", forTransfer)
        .field("fromCard", fromCard)
        .field("missingACDCallGroupId", missingACDCallGroupId)
        .field("communicationId", communicationId)
        .str();
}

// The keys soundOff and isVideo come from static constants, so they read false for every call. A
// default state gives callId 0 and talkTime 0, and still lists sessionId and greeting although
// both are empty.
Json CallState::toJson() const {
    return Json{
        {"callId", callId},
        {"callType", enumJson(callType)},
        {"talkTime", talkTime},
        {"sessionId", nullable(sessionId)},
        {"muted", muted},
        {"soundOff", soundOff},
        {"isTransferring", isTransferring},
        {"hold", hold},
        {"isVideo", isVideo},
        {"earlyStarted", earlyStarted},
        {"state", enumJson(state)},
        {"code", enumJson(code)},
        {"isRecording", isRecording},
        {"isAcd", isAcd},
        {"groupAcdId", groupAcdId},
        {"afterCallTime", afterCallTime},
        {"autoBreakTime", autoBreakTime},
        {"greeting", nullable(greeting)},
    };
}

// The optionals go to RecordText as they are, without the nullable() step that the JSON form
// needs.
std::string CallState::toString() const {
    return RecordText("CallState")
        .field("callId", callId)
        .field("callType", callType)
        .field("talkTime", talkTime)
        .field("sessionId", sessionId)
        .field("muted", muted)
        .field("soundOff", soundOff)
        .field("isTransferring", isTransferring)
        .field("hold", hold)
        .field("isVideo", isVideo)
        .field("earlyStarted", earlyStarted)
        .field("state", state)
        .field("code", code)
        .field("isRecording", isRecording)
        .field("isAcd", isAcd)
        .field("groupAcdId", groupAcdId)
        .field("afterCallTime", afterCallTime)
        .field("autoBreakTime", autoBreakTime)
        .field("greeting", greeting)
        .str();
}

// A field that does not apply is written as the number -1, not as null: an audio stream shows
// videoWindowId -1 and capDev -1.
Json CallMedia::toJson() const {
    return Json{
        {"index", index},
        {"type", enumJson(type)},
        {"dir", enumJson(dir)},
        {"status", enumJson(status)},
        {"audioConfSlot", audioConfSlot},
        {"videoWindowId", videoWindowId},
        {"capDev", capDev},
    };
}

std::string CallMedia::toString() const {
    return RecordText("CallMedia")
        .field("index", index)
        .field("type", type)
        .field("dir", dir)
        .field("status", status)
        .field("audioConfSlot", audioConfSlot)
        .field("videoWindowId", videoWindowId)
        .field("capDev", capDev)
        .str();
}

Json CallMediaState::toJson() const {
    // An audio-only call still has a "video" key. The optionals hold whole records here, hence
    // nullableRecord instead of the nullable used for plain values.
    return Json{{"audio", nullableRecord(audio)}, {"video", nullableRecord(video)}, {"callId", callId}};
}

std::string CallMediaState::toString() const {
    return RecordText("CallMediaState").field("audio", audio).field("video", video).field("callId", callId).str();
}

}  // namespace corvala
