#pragma once

#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <string>
#include <vector>

#include "app/session/instance/window_port.h"
#include "platform/animation.h"
#include "platform/virtual_scheduler.h"

namespace test_support {

// A window manager that remembers what it was told; a test fires the
// window's other events itself. Size changes and un-maximising are also
// written, in order, into `journal` ("setSize(360, 625)",
// "animateSize(425, 625)", "unmaximize"). As the real window does, a size
// change reports resize and resized, and an animated one passes through the
// sizes between, a frame at a time on the current scheduler (a test moves
// the virtual clock by sizeAnimationLength to see it end).
class FakeWindowPort final : public corvala::WindowPort {
public:
    bool isVisible() const override { return visible; }
    bool isMinimized() const override { return minimized; }
    bool isMaximized() const override { return maximized; }
    bool isFullScreen() const override { return fullScreen; }
    QSize size() const override { return windowSize; }
    QPoint position() const override { return corner; }

    void setTitle(const QString& text) override { title = text; }
    void setSize(int width, int height) override {
        journal.push_back("setSize(" + std::to_string(width) + ", " + std::to_string(height) + ")");
        sizeAnimation_.stop();
        resizeTo({width, height});
    }
    QCoro::Task<> animateSize(int width, int height) override {
        journal.push_back("animateSize(" + std::to_string(width) + ", " + std::to_string(height) + ")");
        const QSize from = windowSize;
        const QSize to(width, height);
        if (from == to) {
            sizeAnimation_.stop();
            co_return;
        }
        auto running = sizeAnimation_.run(
            sizeAnimationLength, [this, from, to](double progress) { resizeTo(corvala::sizeBetween(from, to, progress)); });
        co_await std::move(running);
    }
    bool isAnimatingSize() const override { return sizeAnimation_.isRunning(); }
    void setMinimumSize(int width, int height) override { minimumSize = {width, height}; }
    void setResizable(bool value) override { resizable = value; }
    void setMaximizable(bool value) override { maximizable = value; }
    void center() override {}
    void show() override {
        visible = true;
        minimized = false;
    }
    void hide() override { visible = false; }
    void minimize() override { minimized = true; }
    void unmaximize() override {
        maximized = false;
        journal.push_back("unmaximize");
    }
    void focus() override { show(); }
    void setPreventClose(bool value) override { preventClose = value; }
    void setEventHandler(EventHandler value) override { handler = std::move(value); }

    void fire(corvala::WindowEvent event) {
        if (handler) handler(event);
    }

    bool visible = true;
    bool minimized = false;
    bool maximized = false;
    bool fullScreen = false;
    QSize windowSize{360, 625};
    QSize minimumSize;
    QPoint corner;
    QString title;
    bool resizable = false;
    bool maximizable = true;
    bool preventClose = false;
    EventHandler handler;
    std::vector<std::string> journal;

private:
    // As a window reports only a size that changed.
    void resizeTo(QSize size) {
        if (size == windowSize) return;
        windowSize = size;
        fire(corvala::WindowEvent::resize);
        fire(corvala::WindowEvent::resized);
    }

    platform::Animation sizeAnimation_;
};

// Moves the clock past the last frame of an animated size change started now.
inline void finishSizeAnimation(platform::VirtualScheduler& clock) {
    clock.advance(corvala::WindowPort::sizeAnimationLength + platform::Animation::frameInterval);
}

// Moves the clock a frame at a time and runs the posted events after each:
// a queue of size steps learns from the event loop that a step ended, so
// only then does its pause before the next step begin.
inline void advanceThroughSizeSteps(platform::VirtualScheduler& clock, platform::Duration by) {
    for (platform::Duration moved{}; moved < by; moved += platform::Animation::frameInterval) {
        clock.advance(std::min(platform::Animation::frameInterval, by - moved));
        QCoreApplication::processEvents();
    }
}

}  // namespace test_support
