/*
 * Checks the notification record, which holds one of three kinds, and the action arguments that
 * wrap such a record. Writing puts the fields of the kind first and its name under runtimeType
 * last; reading uses that name to choose the kind again. Two builders supply a caller with known
 * values for the nested records. Notifications are equal by id alone, so the round trips compare
 * JSON instead.
 */
#include <gtest/gtest.h>

#include "app/core/models/notification_center/notification_records.h"
#include "app/core/models/record_forms.h"

namespace corvala {
namespace {

// Gives the unknown contact a real id and contactType, the two fields that contact equality looks
// at.
Contact ann() {
    Contact contact = Contact::unknown("Ann", "example.org");
    contact.id = 7;
    contact.contactType = ContactType::domainUsers;
    return contact;
}

// Swaps a known contact into default call details, so that the round trips carry a nested record
// with real values.
CallDetails fromAnn() {
    CallDetails details = CallDetails::unknown("102", "example.org");
    details.contact = ann();
    return details;
}

TEST(NotificationData, EachKindWritesItsFieldsThenItsNameAndReadsBack) {
    const struct {
        NotificationData data;
        std::vector<std::string> keys;
    } cases[] = {
        {{IncomingCallNotification{1, 4, fromAnn()}}, {"id", "callId", "callDetails", "runtimeType"}},
        {{IncomingAcdNotification{2, 5, fromAnn(), ContactGroup::unknown("Unknown", "example.org")}},
         {"id", "callId", "callDetails", "group", "runtimeType"}},
        {{UnreadChatMessagesNotification{3, 2, "7", ann()}},
         {"id", "unreadChatMessageCount", "chatId", "contact", "runtimeType"}},
    };
    // Matched to cases by index, so a new kind needs an entry in both arrays, at the same
    // position.
    const std::string names[] = {"incomingCall", "incomingAcd", "unreadChatMessages"};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Json json = cases[i].data.toJson();
        std::vector<std::string> keys;
        for (const auto& item : json.items()) keys.push_back(item.key());
        EXPECT_EQ(keys, cases[i].keys);
        EXPECT_EQ(json["runtimeType"], names[i]);
        // Going through text and back checks what would really be stored or sent, not just the
        // JSON object in memory.
        const auto back = NotificationData::fromJson(Json::parse(json.dump()));
        // The index shows that the name led back to the same kind, and the JSON comparison then
        // covers the fields.
        EXPECT_EQ(back.kind.index(), cases[i].data.kind.index());
        EXPECT_EQ(back.toJson(), json);
    }
}

TEST(NotificationData, TheReaderRefusesAnyOtherKindName) {
    // One valid notification is reused with just its tag overwritten, so the tag must be the cause
    // of each refusal.
    Json json = NotificationData{IncomingCallNotification{1, 4, fromAnn()}}.toJson();
    const struct {
        // Held as Json because the tag may be of any JSON type. The problem text shows it in
        // quotes either way, so the number 3 appears as "3".
        Json tag;
        std::string problem;
    } cases[] = {
        {"incomingVideo", "Invalid union type \"incomingVideo\"!"},
        {nullptr, "Invalid union type \"null\"!"},
        {3, "Invalid union type \"3\"!"},
    };
    for (const auto& c : cases) {
        json["runtimeType"] = c.tag;
        try {
            NotificationData::fromJson(json);
            ADD_FAILURE() << c.problem;
        } catch (const RecordJsonError& error) {
            EXPECT_EQ(error.record(), "NotificationData");
            EXPECT_EQ(error.key(), "runtimeType");
            EXPECT_EQ(error.problem(), c.problem);
        }
    }
    json.erase("runtimeType");
    EXPECT_THROW(NotificationData::fromJson(json), RecordJsonError);
}

TEST(NotificationData, EqualityAndHashFollowTheIdOnly) {
    const NotificationData call{IncomingCallNotification{5, 4, fromAnn()}};
    // A call and a chat with id 5 count as the same notification, so ids must not be reused across
    // kinds where both have to be kept.
    const NotificationData chat{UnreadChatMessagesNotification{5, 9, "8", ann()}};
    EXPECT_EQ(call, chat);
    EXPECT_EQ(std::hash<NotificationData>{}(call), std::hash<NotificationData>{}(chat));
    EXPECT_NE(call, (NotificationData{IncomingCallNotification{6, 4, fromAnn()}}));
}

TEST(NotificationWindowsActionArgs, CarriesTheActionByNameAndRefusesUnknownOnes) {
    const NotificationWindowsActionArgs args{NotificationActionType::terminateCall,
                                             {IncomingCallNotification{1, 4, fromAnn()}}};
    Json json = args.toJson();
    EXPECT_EQ(json["actionType"], "terminateCall");
    const auto back = NotificationWindowsActionArgs::fromJson(json);
    EXPECT_EQ(back.actionType, NotificationActionType::terminateCall);
    EXPECT_EQ(back.notificationData.toJson(), args.notificationData.toJson());

    // The notification inside stays valid, so the unknown action name is what the reader refuses.
    json["actionType"] = "callBack";
    EXPECT_THROW(NotificationWindowsActionArgs::fromJson(json), RecordJsonError);
}

}  // namespace
}  // namespace corvala
