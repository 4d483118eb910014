#pragma once

class QString;
class QWidget;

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

// Window control applied to a child's top-level widget. The frame's position
// is that of the window's outer frame, its size that of the content.
class WidgetWindowControl final : public WindowControl {
public:
    explicit WidgetWindowControl(QWidget& window) : window_(window) {}

    void setFrame(const WindowFrame& frame) override;
    void center() override;
    void setTitle(const QString& title) override;
    void show() override;
    void focus() override;
    void close() override;

private:
    QWidget& window_;
};

}  // namespace platform::multiwindow
