/*
 * Renders a window's state as one text, folding each pair into a single field: width before height
 * around " x ", x before y around a comma.
 */
#include "app/state/window_state.h"

#include "app/instance/screen_info.h"
#include "app/models/record_forms.h"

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
