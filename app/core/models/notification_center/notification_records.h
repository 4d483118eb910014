#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <variant>

#include "app/core/models/call_records.h"
#include "app/core/models/contact_records.h"
#include "platform/core/enum_table.h"

// What a desktop notification on screen stands for, and what a click on it
// asks for.

namespace corvala {

enum class NotificationActionType { answerCall, terminateCall, openChat };

inline constexpr auto notificationActionTypeTable = [] {
    using enum NotificationActionType;
    return platform::makeEnumTable<NotificationActionType, std::string_view>("NotificationActionType", {
        {answerCall, "answerCall", "answerCall"},
        {terminateCall, "terminateCall", "terminateCall"},
        {openChat, "openChat", "openChat"},
    });
}();

constexpr const auto& enumTableOf(NotificationActionType) { return notificationActionTypeTable; }

// id is the notification's own number (1 for the first one shown).
struct IncomingCallNotification {
    int id = 0;
    int callId = 0;
    CallDetails callDetails{};
};

struct IncomingAcdNotification {
    int id = 0;
    int callId = 0;
    CallDetails callDetails{};
    ContactGroup group{};
};

struct UnreadChatMessagesNotification {
    int id = 0;
    std::int64_t unreadChatMessageCount = 0;
    std::string chatId{};
    Contact contact{};
};

using CallNotification = std::variant<IncomingCallNotification, IncomingAcdNotification>;

// One notification on screen, of one of the three kinds. Two are equal when
// their ids are.
struct NotificationData {
    std::variant<IncomingCallNotification, IncomingAcdNotification, UnreadChatMessagesNotification> kind;

    int id() const;
    static NotificationData fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;

    friend bool operator==(const NotificationData& a, const NotificationData& b) { return a.id() == b.id(); }
};

struct NotificationWindowsActionArgs {
    NotificationActionType actionType = NotificationActionType::answerCall;
    NotificationData notificationData{};

    static NotificationWindowsActionArgs fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
};

}  // namespace corvala

template <>
struct std::hash<corvala::NotificationData> {
    std::size_t operator()(const corvala::NotificationData& data) const noexcept { return std::hash<int>{}(data.id()); }
};
