/*
 * Finds the nearest router above a widget and asks it to move once control is back in the event
 * loop.
 */
#include "app/pages/settings/navigation.h"

#include <QMetaObject>
#include <QWidget>

#include "platform/router/router.h"

namespace corvala::settings_pages {

void navigateFrom(QWidget& widget, Move move, const std::string& path) {
    platform::router::Router* router = nullptr;
    // The search begins at the parent, so the widget itself is not considered; with no router
    // above, the call does nothing.
    for (QWidget* above = widget.parentWidget(); above && !router; above = above->parentWidget()) {
        router = qobject_cast<platform::router::Router*>(above);
    }
    if (!router) return;
    // Queued, since a move may delete the page whose handler is still running. The path is copied
    // for the same reason, and Move::back ignores it.
    QMetaObject::invokeMethod(
        router,
        [router, move, path] {
            switch (move) {
                case Move::go: router->go(path); break;
                case Move::replace: router->replace(path); break;
                case Move::back: router->back(); break;
            }
        },
        Qt::QueuedConnection);
}

}  // namespace corvala::settings_pages
