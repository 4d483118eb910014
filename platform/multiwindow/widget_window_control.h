#pragma once

#include "platform/multiwindow/window_control.h"

class QWidget;

namespace platform::multiwindow {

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
