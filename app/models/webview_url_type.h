#pragma once

#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// Kind of an embedded web panel.
enum class WebviewUrlType { operatorCard, account, invite };

}  // namespace corvala

// The JSON form of a value is its own name.
template <>
struct platform::EnumTable<corvala::WebviewUrlType> {
    using Wire = std::string_view;
    static constexpr std::string_view typeName = "WebviewUrlType";
    static std::span<const EnumEntry<corvala::WebviewUrlType, Wire>> entries();
};
