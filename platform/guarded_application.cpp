/*
 * Sends each event through QApplication and turns an exception from a handler into a report, after
 * which the event counts as not handled.
 */
#include "platform/guarded_application.h"

#include "platform/core/guarded.h"

namespace platform {

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportException(std::current_exception());
        return false;
    }
}

}  // namespace platform

#include "moc_guarded_application.cpp"
