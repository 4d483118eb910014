#pragma once

class QString;

namespace platform::multiwindow {

struct WindowFrame;

// What the main window may do to a child's top-level window. A child applies
// the window-control calls it receives through this, so tests can watch them.
class WindowControl {
public:
    virtual ~WindowControl() = default;

    virtual void setFrame(const WindowFrame& frame) = 0;
    // Centres the window on the screen it is on.
    virtual void center() = 0;
    virtual void setTitle(const QString& title) = 0;
    virtual void show() = 0;
    // Shows the window and brings it to the front with the keyboard focus.
    virtual void focus() = 0;
    virtual void close() = 0;
};

}  // namespace platform::multiwindow
