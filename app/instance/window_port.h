#pragma once

class QString;

namespace corvala {

// The window manager as the main window uses it: one top-level window. The
// real port works on a QWidget; tests give a fake.
class WindowPort {
public:
    virtual ~WindowPort() = default;

    virtual void setTitle(const QString& title) = 0;
    // Logical pixels.
    virtual void setSize(int width, int height) = 0;
    // Centres the window on its screen.
    virtual void center() = 0;
    virtual void show() = 0;
    // Brings the window to the front with the keyboard focus.
    virtual void focus() = 0;
};

}  // namespace corvala
