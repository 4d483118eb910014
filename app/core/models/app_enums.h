#pragma once

#include <string_view>

#include "platform/core/enum_table.h"

// The app's own enumerations; the JSON form of a value is its own name unless
// its table says otherwise.

namespace corvala {

// Direction of a call; all and missing (missed calls) only filter the history.
enum class CallType { all, inc, out, missing };

inline constexpr auto callTypeTable = [] {
    using enum CallType;
    return platform::makeEnumTable<CallType, std::string_view>("CallType", {
        {all, "all", "all"},
        {inc, "inc", "inc"},
        {out, "out", "out"},
        {missing, "missing", "missing"},
    });
}();

constexpr const auto& enumTableOf(CallType) { return callTypeTable; }

// Kind of a number: a phone number of some kind, a short internal number
// (pin) or a SIP user name (sip).
enum class CallNumberType { ip, home, office, mobile, pin, sip };

inline constexpr auto callNumberTypeTable = [] {
    using enum CallNumberType;
    return platform::makeEnumTable<CallNumberType, std::string_view>("CallNumberType", {
        {ip, "ip", "ip"},
        {home, "home", "home"},
        {office, "office", "office"},
        {mobile, "mobile", "mobile"},
        {pin, "pin", "pin"},
        {sip, "sip", "sip"},
    });
}();

constexpr const auto& enumTableOf(CallNumberType) { return callNumberTypeTable; }

// Transfer without consultation, or after a consultation call.
enum class TransferType { blind, attended };

inline constexpr auto transferTypeTable = [] {
    using enum TransferType;
    return platform::makeEnumTable<TransferType, std::string_view>("TransferType", {
        {blind, "blind", "blind"},
        {attended, "attended", "attended"},
    });
}();

constexpr const auto& enumTableOf(TransferType) { return transferTypeTable; }

// The list a contact or group comes from.
enum class ContactType { domain, personal, domainUsers, unknown, group, fav, online };

inline constexpr auto contactTypeTable = [] {
    using enum ContactType;
    return platform::makeEnumTable<ContactType, std::string_view>("ContactType", {
        {domain, "domain", "domain"},
        {personal, "personal", "personal"},
        {domainUsers, "domainUsers", "domainUsers"},
        {unknown, "unknown", "unknown"},
        {group, "group", "group"},
        {fav, "fav", "fav"},
        {online, "online", "online"},
    });
}();

constexpr const auto& enumTableOf(ContactType) { return contactTypeTable; }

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

// Kind of an embedded web panel.
enum class WebviewUrlType { operatorCard, account, invite };

inline constexpr auto webviewUrlTypeTable = [] {
    using enum WebviewUrlType;
    return platform::makeEnumTable<WebviewUrlType, std::string_view>("WebviewUrlType", {
        {operatorCard, "operatorCard", "operatorCard"},
        {account, "account", "account"},
        {invite, "invite", "invite"},
    });
}();

constexpr const auto& enumTableOf(WebviewUrlType) { return webviewUrlTypeTable; }

}  // namespace corvala
