#include "app/session/instance/widget_window_port.h"

#include <QCloseEvent>
#include <QWidget>
#include <QWindowStateChangeEvent>

namespace corvala {

WidgetWindowPort::WidgetWindowPort(QWidget& window) : window_(window), control_(window) {
    window_.installEventFilter(this);
}

WidgetWindowPort::~WidgetWindowPort() { window_.removeEventFilter(this); }

bool WidgetWindowPort::isVisible() const { return window_.isVisible(); }

bool WidgetWindowPort::isMinimized() const { return window_.isMinimized(); }

bool WidgetWindowPort::isMaximized() const { return window_.isMaximized(); }

bool WidgetWindowPort::isFullScreen() const { return window_.isFullScreen(); }

QSize WidgetWindowPort::size() const { return window_.size(); }

QPoint WidgetWindowPort::position() const { return window_.frameGeometry().topLeft(); }

void WidgetWindowPort::setSize(int width, int height) { window_.resize(width, height); }

void WidgetWindowPort::setMinimumSize(int width, int height) { window_.setMinimumSize(width, height); }

void WidgetWindowPort::setResizable(bool resizable) {
    if (resizable) {
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        window_.setFixedSize(window_.size());
    }
}

void WidgetWindowPort::setMaximizable(bool maximizable) {
    if (window_.windowFlags().testFlag(Qt::WindowMaximizeButtonHint) == maximizable &&
        window_.windowFlags().testFlag(Qt::CustomizeWindowHint)) {
        return;
    }
    // Changing the flags of a shown window hides it; it is shown again.
    const bool visible = window_.isVisible();
    window_.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           (maximizable ? Qt::WindowMaximizeButtonHint : Qt::WindowType(0)));
    if (visible) window_.show();
}

void WidgetWindowPort::show() {
    if (window_.isMinimized()) window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    control_.show();
}

void WidgetWindowPort::hide() { window_.hide(); }

void WidgetWindowPort::minimize() { window_.showMinimized(); }

void WidgetWindowPort::unmaximize() { window_.setWindowState(window_.windowState() & ~Qt::WindowMaximized); }

void WidgetWindowPort::focus() {
    show();
    control_.focus();
}

bool WidgetWindowPort::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::Close:
            if (!preventClose_) return false;
            event->ignore();
            report(WindowEvent::close);
            return true;
        case QEvent::WindowActivate:
            report(WindowEvent::focus);
            break;
        case QEvent::WindowDeactivate:
            report(WindowEvent::blur);
            break;
        case QEvent::WindowStateChange:
            reportStateChange(static_cast<QWindowStateChangeEvent*>(event)->oldState(), window_.windowState());
            break;
        case QEvent::Resize:
            report(WindowEvent::resize);
            report(WindowEvent::resized);
            break;
        case QEvent::Move:
            report(WindowEvent::move);
            report(WindowEvent::moved);
            break;
        case QEvent::Show:
            report(WindowEvent::show);
            break;
        case QEvent::Hide:
            report(WindowEvent::hide);
            break;
        default:
            break;
    }
    return false;
}

void WidgetWindowPort::reportStateChange(Qt::WindowStates before, Qt::WindowStates after) {
    const auto changed = [&](Qt::WindowState state, WindowEvent entered, WindowEvent left) {
        if (before.testFlag(state) == after.testFlag(state)) return;
        report(after.testFlag(state) ? entered : left);
    };
    changed(Qt::WindowMinimized, WindowEvent::minimize, WindowEvent::restore);
    changed(Qt::WindowMaximized, WindowEvent::maximize, WindowEvent::unmaximize);
    changed(Qt::WindowFullScreen, WindowEvent::enterFullScreen, WindowEvent::leaveFullScreen);
}

void WidgetWindowPort::report(WindowEvent event) {
    if (handler_) handler_(event);
}

}  // namespace corvala
