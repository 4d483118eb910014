/*
 * Wraps an action in the error guard and queues it for the thread that owns the application
 * object.
 */
#include "platform/gui_thread.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <utility>

#include "platform/core/guarded.h"

namespace platform {

void postToGuiThread(std::function<void()> action) {
    // Queued even when the caller is already on that thread, so the action does not run inside
    // this call.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [action = std::move(action)] { guarded(action, "queued action"); },
        Qt::QueuedConnection);
}

}  // namespace platform
