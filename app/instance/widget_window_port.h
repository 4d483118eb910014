#pragma once

#include "app/instance/window_port.h"
#include "platform/multiwindow/widget_window_control.h"

class QWidget;

namespace corvala {

// The window manager over the main window's top-level widget. What a child
// window's control also does (title, centring, showing, focus) is shared
// with it.
class WidgetWindowPort final : public WindowPort {
public:
    explicit WidgetWindowPort(QWidget& window) : window_(window), control_(window) {}

    void setTitle(const QString& title) override { control_.setTitle(title); }
    void setSize(int width, int height) override;
    void center() override { control_.center(); }
    void show() override { control_.show(); }
    void focus() override { control_.focus(); }

private:
    QWidget& window_;
    platform::multiwindow::WidgetWindowControl control_;
};

}  // namespace corvala
