/*
 * Applies window control to a live widget by passing each call on to Qt.
 */
#include "platform/multiwindow/window_control.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <cmath>

#include "platform/multiwindow/wire.h"

namespace platform::multiwindow {

void WidgetWindowControl::setFrame(const WindowFrame& frame) {
    // lround rounds halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
    window_.move(static_cast<int>(std::lround(frame.x)), static_cast<int>(std::lround(frame.y)));
    window_.resize(static_cast<int>(std::lround(frame.width)), static_cast<int>(std::lround(frame.height)));
}

void WidgetWindowControl::center() {
    // A widget without a screen is centred on the primary one; with neither, it stays where it is.
    const QScreen* screen = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    // Uses the outer frame, title bar included, because move() places that frame's corner.
    QRect frame = window_.frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    window_.move(frame.topLeft());
}

void WidgetWindowControl::setTitle(const QString& title) { window_.setWindowTitle(title); }

void WidgetWindowControl::show() { window_.show(); }

void WidgetWindowControl::focus() {
    window_.show();
    window_.raise();
    window_.activateWindow();
}

void WidgetWindowControl::close() { window_.close(); }

}  // namespace platform::multiwindow
