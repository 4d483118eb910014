#pragma once

#include <string_view>

#include "platform/enum_table.h"

namespace corvala {

// Kind of an embedded web panel.
enum class WebviewUrlType { operatorCard, account, invite };

// The JSON form of a value is its own name.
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
