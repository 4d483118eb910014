/*
 * Stores a notification as a JSON object whose "runtimeType" tag says which of the three kinds it
 * holds. Writing visits the variant and picks the overload that adds the tag; reading compares the
 * tag first and then hands the same object to that kind's reader. The action arguments wrap such a
 * notification together with what the click asks for.
 */
#include "app/core/models/notification_center/notification_records.h"

#include "app/core/models/record_forms.h"

namespace corvala {
namespace {

constexpr std::string_view recordName = "NotificationData";

// The readers of the kinds themselves ignore "runtimeType": the union's reader
// has dispatched on it already.
IncomingCallNotification readIncomingCall(const Json& json) {
    const JsonFields fields(json, "IncomingCallNotification");
    // The values must stay in the struct's declaration order: id and callId are both int, so a
    // swap would still compile. integer<int> refuses numbers that do not fit, such as 3000000000.
    return {fields.integer<int>("id"), fields.integer<int>("callId"), fields.record<CallDetails>("callDetails")};
}

IncomingAcdNotification readIncomingAcd(const Json& json) {
    const JsonFields fields(json, "IncomingAcdNotification");
    return {fields.integer<int>("id"), fields.integer<int>("callId"), fields.record<CallDetails>("callDetails"),
            fields.record<ContactGroup>("group")};
}

UnreadChatMessagesNotification readUnreadChat(const Json& json) {
    const JsonFields fields(json, "UnreadChatMessagesNotification");
    return {fields.integer<int>("id"), fields.integer("unreadChatMessageCount"), fields.text("chatId"),
            fields.record<Contact>("contact")};
}

// The tag must stay equal to the one NotificationData::fromJson() compares with, or the output
// could not be read back.
Json toJson(const IncomingCallNotification& n) {
    return {{"id", n.id}, {"callId", n.callId}, {"callDetails", n.callDetails.toJson()}, {"runtimeType", "incomingCall"}};
}

Json toJson(const IncomingAcdNotification& n) {
    return {{"id", n.id},
            {"callId", n.callId},
            {"callDetails", n.callDetails.toJson()},
            {"group", n.group.toJson()},
            {"runtimeType", "incomingAcd"}};
}

Json toJson(const UnreadChatMessagesNotification& n) {
    return {{"id", n.id},
            {"unreadChatMessageCount", n.unreadChatMessageCount},
            {"chatId", n.chatId},
            {"contact", n.contact.toJson()},
            {"runtimeType", "unreadChatMessages"}};
}

}  // namespace

int NotificationData::id() const {
    // Every alternative needs an id of the same type, or the visit does not compile.
    return std::visit([](const auto& n) { return n.id; }, kind);
}

NotificationData NotificationData::fromJson(const Json& json) {
    // Refuses a value that is not an object before the tag is looked up.
    const JsonFields fields(json, recordName);
    const auto tag = json.find("runtimeType");
    // Missing and null become "null", and a number such as 7 becomes "7"; none of these equals a
    // known tag, so they reach the throw below.
    const std::string tagText = tag == json.end() || tag->is_null() ? "null"
                                : tag->is_string()                  ? tag->get<std::string>()
                                                                    : tag->dump();
    if (tagText == "incomingCall") return {readIncomingCall(json)};
    if (tagText == "incomingAcd") return {readIncomingAcd(json)};
    if (tagText == "unreadChatMessages") return {readUnreadChat(json)};
    throw RecordJsonError(std::string(recordName), "runtimeType", "Invalid union type \"" + tagText + "\"!");
}

Json NotificationData::toJson() const {
    // The qualification is needed: plain toJson would find this member function, which hides the
    // free overloads.
    return std::visit([](const auto& n) { return corvala::toJson(n); }, kind);
}

NotificationWindowsActionArgs NotificationWindowsActionArgs::fromJson(const Json& json) {
    const JsonFields fields(json, "NotificationWindowsActionArgs");
    // A fault in the nested record is reported with its path, so a missing callId appears as
    // "notificationData.callId".
    return {fields.enumeration<NotificationActionType>("actionType"),
            fields.record<NotificationData>("notificationData")};
}

Json NotificationWindowsActionArgs::toJson() const {
    return {{"actionType", enumJson(actionType)}, {"notificationData", notificationData.toJson()}};
}

}  // namespace corvala
