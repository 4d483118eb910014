#pragma once

#include <QCoro/QCoroTask>
#include <QPoint>
#include <QSize>
#include <cmath>
#include <functional>
#include <string_view>

#include "platform/core/enum_table.h"
#include "platform/scheduler.h"

class QString;

namespace corvala {

// What happens to the main window, as the window-state holder hears it.
enum class WindowEvent {
    close,
    focus,
    blur,
    maximize,
    unmaximize,
    minimize,
    restore,
    resize,
    resized,
    move,
    moved,
    enterFullScreen,
    leaveFullScreen,
    show,
    hide,
};

// The wire form is the event's name as the window-state record keeps it.
inline constexpr auto windowEventTable = [] {
    using enum WindowEvent;
    return platform::makeEnumTable<WindowEvent, std::string_view>("WindowEvent", {
        {close, "close", "close"},
        {focus, "focus", "focus"},
        {blur, "blur", "blur"},
        {maximize, "maximize", "maximize"},
        {unmaximize, "unmaximize", "unmaximize"},
        {minimize, "minimize", "minimize"},
        {restore, "restore", "restore"},
        {resize, "resize", "resize"},
        {resized, "resized", "resized"},
        {move, "move", "move"},
        {moved, "moved", "moved"},
        {enterFullScreen, "enter-full-screen", "enterFullScreen"},
        {leaveFullScreen, "leave-full-screen", "leaveFullScreen"},
        {show, "show", "show"},
        {hide, "hide", "hide"},
    });
}();

constexpr const auto& enumTableOf(WindowEvent) { return windowEventTable; }

// The window manager as the main window uses it: one top-level window, in
// logical pixels. The real port works on a QWidget; tests give a fake.
class WindowPort {
public:
    using EventHandler = std::function<void(WindowEvent)>;

    static constexpr platform::Duration sizeAnimationLength{200};

    virtual ~WindowPort() = default;

    virtual bool isVisible() const = 0;
    virtual bool isMinimized() const = 0;
    virtual bool isMaximized() const = 0;
    virtual bool isFullScreen() const = 0;
    virtual QSize size() const = 0;
    // The top-left corner of the window's frame.
    virtual QPoint position() const = 0;

    virtual void setTitle(const QString& title) = 0;
    // Also when the window is not resizable by the user. The window stays within
    // its screen's available area: it is moved back in, and made no larger.
    // A size change under way stops where it is.
    virtual void setSize(int width, int height) = 0;
    // The same, animated over sizeAnimationLength: the window passes through
    // the sizes between its own and the new one (sizeBetween), each reported
    // as a resize. Completes when it has the new size, or when another size
    // change took over.
    virtual QCoro::Task<> animateSize(int width, int height) = 0;
    // An animated size change is under way: the resize events meanwhile are
    // its frames, not the user's doing. True during its last frame too.
    virtual bool isAnimatingSize() const = 0;
    virtual void setMinimumSize(int width, int height) = 0;
    virtual void setResizable(bool resizable) = 0;
    virtual void setMaximizable(bool maximizable) = 0;
    // Centres the window on its screen.
    virtual void center() = 0;
    // Shows the window, restoring it when minimised.
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void minimize() = 0;
    virtual void unmaximize() = 0;
    // Brings the window to the front with the keyboard focus.
    virtual void focus() = 0;
    // When set, the close button reports a close event instead of closing the window.
    virtual void setPreventClose(bool preventClose) = 0;

    // Receives every event of the window; an empty handler ends that.
    virtual void setEventHandler(EventHandler handler) = 0;
};

// Where an animated size change from `from` to `to` stands at the eased
// progress (0 to 1).
inline QSize sizeBetween(QSize from, QSize to, double progress) {
    const auto between = [progress](int a, int b) { return a + static_cast<int>(std::lround((b - a) * progress)); };
    return {between(from.width(), to.width()), between(from.height(), to.height())};
}

}  // namespace corvala
