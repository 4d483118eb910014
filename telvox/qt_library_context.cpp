/*
 * Runs posted actions on the thread that built the port, and sets up the main library context with
 * such a port.
 */
#include "telvox/qt_library_context.h"

#include <QMetaObject>
#include <QObject>

#include "platform/core/guarded.h"
#include "telvox/library_context.h"

namespace telvox {

QtOwnerPort::QtOwnerPort() : receiver_(std::make_unique<QObject>()) {}

// Defined here because unique_ptr needs the complete QObject, which the header only
// forward-declares.
QtOwnerPort::~QtOwnerPort() = default;

void QtOwnerPort::post(std::function<void()> action) {
    // Queued even when called from the owner thread, so post returns before the action runs.
    QMetaObject::invokeMethod(
        receiver_.get(), [action = std::move(action)] { platform::guarded(action, "SIP callbacks"); },
        Qt::QueuedConnection);
}

void initPjsipLibrary() {
    LibraryContext::init(ContextOrigin::main, defaultCoreLibraryPath(), std::make_shared<QtOwnerPort>());
}

}  // namespace telvox
