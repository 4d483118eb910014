#pragma once

#include <string>
#include <string_view>

#include "app/session/instance/window_size.h"
#include "platform/core/enum_table.h"

namespace corvala {

// A window's top-left corner in logical pixels.
struct WindowPosition {
    double x = 0;
    double y = 0;

    friend bool operator==(const WindowPosition&, const WindowPosition&) = default;
};

// The main window as its events left it.
struct WindowState {
    WindowSize size{};
    WindowPosition position{};
    bool isFullscreen = false;
    bool isMinimized = false;
    bool isMaximized = false;
    bool isFocused = false;
    std::string latestEvent = "hide";  // the name of the last window event

    std::string toString() const;
    friend bool operator==(const WindowState&, const WindowState&) = default;
};

// A relative step of the window's height.
enum class WindowSizeAction { expand, shrink };

inline constexpr auto windowSizeActionTable = [] {
    using enum WindowSizeAction;
    return platform::makeEnumTable<WindowSizeAction, std::string_view>("WindowSizeAction", {
        {expand, "expand", "expand"},
        {shrink, "shrink", "shrink"},
    });
}();

constexpr const auto& enumTableOf(WindowSizeAction) { return windowSizeActionTable; }

}  // namespace corvala
