#include "webpane/host/lean_engine.h"

#include <QByteArray>
#include <QQuickWindow>
#include <QSGRendererInterface>

namespace webpane::host {

namespace {

constexpr const char* chromiumFlagsVariable = "QTWEBENGINE_CHROMIUM_FLAGS";

// - no unsandboxed zygote: that process waits all day to start utility
//   processes, which the engine then starts directly when a page needs one
//   (about 9 MiB);
// - one renderer per site: the account page and the panels of the PBX share
//   one (a page of another site still gets its own).
// V8's lite mode saved 1.6 MiB but runs the PBX's pages without their
// optimising compilers, slower all day: not taken.
constexpr const char* leanSwitches = "--no-unsandboxed-zygote --process-per-site";

}  // namespace

void startEngineLean() {
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QByteArray switches(leanSwitches);
    const QByteArray given = qgetenv(chromiumFlagsVariable);
    if (!given.isEmpty()) switches += ' ' + given;
    qputenv(chromiumFlagsVariable, switches);
}

}  // namespace webpane::host
