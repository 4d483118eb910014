/*
 * Installs the alert host, then the loading overlay, on the window it is handed, keeping neither.
 */
#include "app/shell/startup/window_overlays.h"

#include "platform/overlays/alert_host.h"
#include "platform/overlays/loading_overlay.h"

namespace corvala {

void installWindowOverlays(QWidget& window) {
    platform::overlays::AlertHost::install(window);
    platform::overlays::LoadingOverlay::install(window);
}

}  // namespace corvala
