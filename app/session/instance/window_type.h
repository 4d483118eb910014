#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/enum_table.h"

namespace corvala {

// The kinds of window; each window is a process of its own.
enum class WindowType { main, chat, fileTransfer };

// The JSON form of a value is its own name.
inline constexpr auto windowTypeTable = [] {
    using enum WindowType;
    return platform::makeEnumTable<WindowType, std::string_view>("WindowType", {
        {main, "main", "main"},
        {chat, "chat", "chat"},
        {fileTransfer, "fileTransfer", "fileTransfer"},
    });
}();

constexpr const auto& enumTableOf(WindowType) { return windowTypeTable; }

// The kind named by the "windowType" of the JSON object in the third start
// argument. Anything else (no third argument, text that is not a JSON object,
// a missing or unknown name) is the main window.
WindowType detectWindowType(const std::vector<std::string>& arguments);

}  // namespace corvala
