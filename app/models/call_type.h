#pragma once

#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// Direction of a call; all and missing (missed calls) only filter the history.
enum class CallType { all, inc, out, missing };

// The JSON form of a value is its own name.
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

}  // namespace corvala
