#pragma once

class QWidget;

namespace corvala {

// Puts the window-wide overlays (the alert host, the loading overlay) over
// the root view of `window`, in every window kind. Called once, after the
// root view is in place.
void installWindowOverlays(QWidget& window);

}  // namespace corvala
