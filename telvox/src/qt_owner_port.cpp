/*
 * Runs actions later, on the event loop of the thread that created the port.
 */
#include "telvox/src/qt_owner_port.h"

#include <QMetaObject>
#include <QObject>

#include "platform/guarded.h"

namespace telvox {

QtOwnerPort::QtOwnerPort() : receiver_(std::make_unique<QObject>()) {}

QtOwnerPort::~QtOwnerPort() = default;

void QtOwnerPort::post(std::function<void()> action) {
    // Queued even when called from the receiver's own thread, so an action never runs inside
    // post().
    QMetaObject::invokeMethod(
        receiver_.get(), [action = std::move(action)] { platform::guarded(action, "SIP callbacks"); },
        Qt::QueuedConnection);
}

}  // namespace telvox
