/*
 * Carries an answer or hang-up request up the widget tree as a synchronous custom event.
 */
#include "app/features/home/screens/call_control_intent.h"

#include <QCoreApplication>
#include <QWidget>

namespace corvala {

// A QEvent starts out accepted; without this reset, the first widget would seem to have taken the
// request even if it ignored it.
CallControlIntent::CallControlIntent(bool answer) : QEvent(eventType()), answer_(answer) { setAccepted(false); }

QEvent::Type CallControlIntent::eventType() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

bool requestCallControl(QWidget& from, bool answer) {
    CallControlIntent intent(answer);
    for (QWidget* widget = &from; widget; widget = widget->parentWidget()) {
        QCoreApplication::sendEvent(widget, &intent);
        if (intent.isAccepted()) return true;
    }
    return false;
}

}  // namespace corvala
