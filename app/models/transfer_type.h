#pragma once

#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// Transfer without consultation, or after a consultation call.
enum class TransferType { blind, attended };

// The JSON form of a value is its own name.
inline constexpr auto transferTypeTable = [] {
    using enum TransferType;
    return platform::makeEnumTable<TransferType, std::string_view>("TransferType", {
        {blind, "blind", "blind"},
        {attended, "attended", "attended"},
    });
}();

constexpr const auto& enumTableOf(TransferType) { return transferTypeTable; }

}  // namespace corvala
