#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include "app/session/instance/window_type.h"

namespace corvala {

// A window as the multi-window facility knows it: by its id, 0 for the main
// window. The main window moves, titles and closes a child through its
// WindowHost with this id.
struct WindowController {
    int windowId = 0;

    friend bool operator==(const WindowController&, const WindowController&) = default;
};

// The kind and the controller of the window an app instance runs in.
struct WindowConfig {
    WindowType windowType = WindowType::main;
    WindowController windowController{};

    // {"windowType": name, "windowController": the window id}
    nlohmann::ordered_json toJson() const;
    // Throws RecordJsonError for an unknown kind or an id that is not an integer.
    static WindowConfig fromJson(const nlohmann::ordered_json& json);
    std::string toString() const;

    friend bool operator==(const WindowConfig&, const WindowConfig&) = default;
};

}  // namespace corvala
