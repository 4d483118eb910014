/*
 * Posts a navigation request from any widget to the nearest Router above it, starting from the
 * parent, so the widget itself is not considered.
 */
#include "platform/router/navigation.h"

#include <QMetaObject>
#include <QWidget>

#include "platform/router/router.h"

namespace platform::router {

void navigateFrom(QWidget& widget, Move move, const std::string& path) {
    Router* router = nullptr;
    for (QWidget* above = widget.parentWidget(); above && !router; above = above->parentWidget()) {
        router = qobject_cast<Router*>(above);
    }
    if (!router) return;
    // The router is also the context object: if destroyed first, Qt drops the call.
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

}  // namespace platform::router
