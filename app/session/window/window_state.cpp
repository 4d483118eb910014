/*
 * Writes a WindowState out as text, with size and position each folded into a single field, the
 * width and height joined by " x " and the coordinates by a comma.
 */
#include "app/session/window/window_state.h"

#include "app/core/models/record_forms.h"
#include "app/session/instance/screen_info.h"

namespace corvala {

std::string WindowState::toString() const {
    return RecordText("WindowState")
        .field("size", realText(size.width) + " x " + realText(size.height))
        .field("position", realText(position.x) + ", " + realText(position.y))
        .field("isFullscreen", isFullscreen)
        .field("isMinimized", isMinimized)
        .field("isMaximized", isMaximized)
        .field("isFocused", isFocused)
        .field("latestEvent", latestEvent)
        .str();
}

}  // namespace corvala
