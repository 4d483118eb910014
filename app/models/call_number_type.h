#pragma once

#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// Kind of a number: a phone number of some kind, a short internal number
// (pin) or a SIP user name (sip).
enum class CallNumberType { ip, home, office, mobile, pin, sip };

}  // namespace corvala

// The JSON form of a value is its own name.
template <>
struct platform::EnumTable<corvala::CallNumberType> {
    using Wire = std::string_view;
    static constexpr std::string_view typeName = "CallNumberType";
    static std::span<const EnumEntry<corvala::CallNumberType, Wire>> entries();
};
