#include "app/startup/window_overlays.h"

namespace corvala {

// No window-wide overlay exists yet.
void installWindowOverlays(QWidget&) {}

}  // namespace corvala
