#pragma once

#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// The SIP event packages the app subscribes to through its account.
enum class SipNotificationType { dialog, lostCalls, queueState, presence, operatorMessages };

// The wire form is the event package name sent to the core. The box "user_subs"
// keys its stored subscriptions by the value's name instead.
inline constexpr auto sipNotificationTypeTable = [] {
    using enum SipNotificationType;
    return platform::makeEnumTable<SipNotificationType, std::string_view>("SipNotificationType", {
        {dialog, "dialog", "dialog"},
        {lostCalls, "x-lostcalls", "lostCalls"},
        {queueState, "x-queuestatus", "queueState"},
        {presence, "presence", "presence"},
        {operatorMessages, "x-operatormessages", "operatorMessages"},
    });
}();

constexpr const auto& enumTableOf(SipNotificationType) { return sipNotificationTypeTable; }

}  // namespace corvala
