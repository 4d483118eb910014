#include "app/features/home/screens/mouse_activity.h"

#include <QApplication>
#include <QEvent>
#include <QWidget>

#include "app/features/calls/state/call_control_port.h"
#include "app/hub/app_state_notifier.h"
#include "platform/core/guarded.h"
#include "platform/state/scope.h"

namespace corvala {

MouseActivity::MouseActivity(platform::state::Scope& scope, QWidget& area, QWidget& excluded)
    : QObject(&area), scope_(scope), area_(area), excluded_(excluded) {
    qApp->installEventFilter(this);
}

// Each move reaches the window and then the widget under the pointer; only
// the widget tells where the pointer is.
bool MouseActivity::covers(QObject* receiver) const {
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (!widget || !(widget == &area_ || area_.isAncestorOf(widget))) return false;
    return widget != &excluded_ && !excluded_.isAncestorOf(widget);
}

bool MouseActivity::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove && covers(watched)) platform::guarded([this] { moved(); }, "Home");
    return false;
}

void MouseActivity::moved() {
    const AppState state = scope_.read(appStateControllerProvider);
    if (state.stateCheckLock) return;
    const std::string word = state.appPresence ? state.appPresence->statusText : std::string();
    const auto port = scope_.read(callControlPortProvider);
    if (word == "op_away" || (word == "away" && state.readyForCalls)) {
        port->updatePresence(preloadedStatuses()[0]);
    } else if (word == "Online") {
        port->refreshTimerForAwayStatus();
    }
    port->createCheckLock();
}

}  // namespace corvala

#include "moc_mouse_activity.cpp"
