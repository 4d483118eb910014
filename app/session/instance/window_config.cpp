/*
 * Converts a window's kind and controller to JSON, back again, and to text.
 */
#include "app/session/instance/window_config.h"

#include "app/core/models/record_forms.h"

namespace corvala {

Json WindowConfig::toJson() const {
    // The controller is flattened to its bare id: a chat window with id 3 gives {"windowType":
    // "chat", "windowController": 3}.
    return {{"windowType", enumJson(windowType)}, {"windowController", windowController.windowId}};
}

WindowConfig WindowConfig::fromJson(const Json& json) {
    const JsonFields fields(json, "WindowConfig");
    return {.windowType = fields.enumeration<WindowType>("windowType"),
            .windowController = {fields.integer<int>("windowController")}};
}

std::string WindowConfig::toString() const {
    return RecordText("WindowConfig")
        .field("windowType", windowType)
        .field("windowController", windowController.windowId)
        .str();
}

}  // namespace corvala
