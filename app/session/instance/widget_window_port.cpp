/*
 * Wraps one top-level widget as a window port: calls go down to the widget, and its events come
 * back through an event filter to a single handler. Direct and animated size changes meet in
 * applySize(), which fits the window into its screen's available area, so each frame of an
 * animation is fitted too. Reports leave through report() synchronously, while Qt is still
 * delivering the event.
 */
#include "app/session/instance/widget_window_port.h"

#include <QCloseEvent>
#include <QScreen>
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

// Measured with title bar and borders, whereas size() leaves them out.
QPoint WidgetWindowPort::position() const { return window_.frameGeometry().topLeft(); }

void WidgetWindowPort::setSize(int width, int height) {
    // Stopped first, or the next frame of a running animation would overwrite the new size.
    sizeAnimation_.stop();
    applySize({width, height});
}

QCoro::Task<> WidgetWindowPort::animateSize(int width, int height) {
    const QSize from = window_.size();
    const QSize to(width, height);
    // Nothing to animate, but setSize() still stops a running animation and moves the window back
    // inside its screen.
    if (from == to) {
        setSize(width, height);
        co_return;
    }
    // Both ends are fixed for the whole run, so a frame does not depend on what applySize() made
    // of the one before. From 400x300 to 800x600, progress 0.5 gives 600x450.
    auto running = sizeAnimation_.run(sizeAnimationLength,
                                      [this, from, to](double progress) { applySize(sizeBetween(from, to, progress)); });
    co_await std::move(running);
}

void WidgetWindowPort::applySize(QSize size) {
    const QScreen* screen = window_.screen();
    // Without a screen the rectangle is invalid, and the size is applied with neither limit nor
    // move.
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // The title bar and borders the window manager adds around the widget.
    const QSize frame = window_.frameGeometry().size() - window_.size();
    // The limit is for the widget without its frame: in an area of 1920x1040, a frame adding 16x39
    // leaves at most 1904x1001.
    if (area.isValid()) size = size.boundedTo(area.size() - frame);
    // A window the user cannot resize is one of fixed size: resize() alone would not change it.
    if (resizable_) {
        window_.resize(size);
    } else {
        window_.setFixedSize(size);
    }
    if (!area.isValid()) return;
    // The frame is placed by calculation from the requested size, not read back from the widget,
    // and moved at most once at the end. In an area from x 0 to 1919, a frame 800 wide at x 1500
    // would end at 2299, so it moves to x 1120.
    QRect placed(window_.frameGeometry().topLeft(), size + frame);
    if (placed.right() > area.right()) placed.moveRight(area.right());
    if (placed.bottom() > area.bottom()) placed.moveBottom(area.bottom());
    // Left and top are checked after right and bottom, so a frame larger than the area keeps its
    // top-left corner in view.
    if (placed.left() < area.left()) placed.moveLeft(area.left());
    if (placed.top() < area.top()) placed.moveTop(area.top());
    if (placed.topLeft() != window_.frameGeometry().topLeft()) window_.move(placed.topLeft());
}

void WidgetWindowPort::setMinimumSize(int width, int height) { window_.setMinimumSize(width, height); }

void WidgetWindowPort::setResizable(bool resizable) {
    resizable_ = resizable;
    if (resizable) {
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    } else {
        // Fixes the window at its present size; applySize() later reads resizable_ to choose the
        // matching call.
        window_.setFixedSize(window_.size());
    }
}

void WidgetWindowPort::setMaximizable(bool maximizable) {
    // Skips the hide and show when nothing would change. The CustomizeWindowHint test lets a first
    // call through even if the maximise button already matches, so that the full set of flags
    // below is applied.
    if (window_.windowFlags().testFlag(Qt::WindowMaximizeButtonHint) == maximizable &&
        window_.windowFlags().testFlag(Qt::CustomizeWindowHint)) {
        return;
    }
    // Changing the flags of a shown window hides it; it is shown again.
    const bool visible = window_.isVisible();
    // setWindowFlags() replaces all flags, so each one to be kept has to be named.
    window_.setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint |
                           (maximizable ? Qt::WindowMaximizeButtonHint : Qt::WindowType(0)));
    if (visible) window_.show();
}

void WidgetWindowPort::show() {
    // Clears just the minimised bit, so a window that was maximised before comes back maximised.
    if (window_.isMinimized()) window_.setWindowState(window_.windowState() & ~Qt::WindowMinimized);
    control_.show();
}

void WidgetWindowPort::hide() { window_.hide(); }

void WidgetWindowPort::minimize() { window_.showMinimized(); }

void WidgetWindowPort::unmaximize() { window_.setWindowState(window_.windowState() & ~Qt::WindowMaximized); }

void WidgetWindowPort::focus() {
    // A hidden or minimised window cannot take the keyboard focus, so it is shown first.
    show();
    control_.focus();
}

bool WidgetWindowPort::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::Close:
            // Without preventClose_ the widget handles the close itself and no close event is
            // reported.
            if (!preventClose_) return false;
            // Ignoring the event tells Qt to leave the window open; returning true keeps it from
            // the widget.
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
            // Qt sends no separate event for the end of a resize, so each one is reported as both
            // under way and done; moves likewise.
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
    // Compares one state bit at a time, so a single change can give several reports or none.
    // Minimising a maximised window that keeps its maximised bit reports just minimize; going from
    // maximised to full screen without that bit reports unmaximize, then enterFullScreen.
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

#include "moc_widget_window_port.cpp"
