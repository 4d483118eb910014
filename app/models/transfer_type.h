#pragma once

#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// Transfer without consultation, or after a consultation call.
enum class TransferType { blind, attended };

}  // namespace corvala

// The JSON form of a value is its own name.
template <>
struct platform::EnumTable<corvala::TransferType> {
    using Wire = std::string_view;
    static constexpr std::string_view typeName = "TransferType";
    static std::span<const EnumEntry<corvala::TransferType, Wire>> entries();
};
