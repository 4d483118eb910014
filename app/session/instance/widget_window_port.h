/*
 * Declares a window port that divides its work: title and centring go to control_, size, state and
 * flags go to the widget itself, and show and focus use both. Two flags carry state between calls:
 * resizable_ is read when a size is applied, preventClose_ when a close event arrives.
 */
#pragma once

#include <QObject>

#include "app/session/instance/window_port.h"
#include "platform/animation.h"
#include "platform/multiwindow/window_control.h"

class QWidget;

namespace corvala {

// The window manager over the main window's top-level widget. What a child
// window's control also does (title, centring, focus) is shared with it.
// Events are read off the widget's own events.
class WidgetWindowPort final : public QObject, public WindowPort {
    Q_OBJECT
public:
    // Starts watching the widget at once; events that come before setEventHandler() are dropped.
    explicit WidgetWindowPort(QWidget& window);
    ~WidgetWindowPort() override;

    bool isVisible() const override;
    bool isMinimized() const override;
    bool isMaximized() const override;
    bool isFullScreen() const override;
    QSize size() const override;
    QPoint position() const override;

    void setTitle(const QString& title) override { control_.setTitle(title); }
    void setSize(int width, int height) override;
    QCoro::Task<> animateSize(int width, int height) override;
    bool isAnimatingSize() const override { return sizeAnimation_.isRunning(); }
    void setMinimumSize(int width, int height) override;
    void setResizable(bool resizable) override;
    void setMaximizable(bool maximizable) override;
    void center() override { control_.center(); }
    void show() override;
    void hide() override;
    void minimize() override;
    void unmaximize() override;
    void focus() override;
    // Takes effect at the next close event.
    void setPreventClose(bool preventClose) override { preventClose_ = preventClose; }
    void setEventHandler(EventHandler handler) override { handler_ = std::move(handler); }

protected:
    // Returns true for a withheld close alone; other events still reach the widget.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applySize(QSize size);
    void report(WindowEvent event);
    void reportStateChange(Qt::WindowStates before, Qt::WindowStates after);

    // Borrowed, and must outlive the port, whose destructor removes the event filter from it.
    QWidget& window_;
    platform::multiwindow::WidgetWindowControl control_;
    bool resizable_ = true;
    bool preventClose_ = false;
    EventHandler handler_;
    // Shared by all size changes, so setSize() can stop whichever one is running.
    platform::Animation sizeAnimation_;
};

}  // namespace corvala
