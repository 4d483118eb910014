#pragma once

#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// Direction of a call; all and missing (missed calls) only filter the history.
enum class CallType { all, inc, out, missing };

}  // namespace corvala

// The JSON form of a value is its own name.
template <>
struct platform::EnumTable<corvala::CallType> {
    using Wire = std::string_view;
    static constexpr std::string_view typeName = "CallType";
    static std::span<const EnumEntry<corvala::CallType, Wire>> entries();
};
