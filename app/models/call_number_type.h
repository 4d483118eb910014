#pragma once

#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// Kind of a number: a phone number of some kind, a short internal number
// (pin) or a SIP user name (sip).
enum class CallNumberType { ip, home, office, mobile, pin, sip };

// The JSON form of a value is its own name.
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

}  // namespace corvala
