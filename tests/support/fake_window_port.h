#pragma once

#include <QString>
#include <string>
#include <vector>

#include "app/session/instance/window_port.h"

namespace test_support {

// A window manager that only remembers what it was told; a test fires the
// window's events itself. Size changes (an animated one reaches its size at
// once) and un-maximising are also written, in order, into `journal`
// ("setSize(360, 625)", "animateSize(425, 625)", "unmaximize").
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
        windowSize = {width, height};
        journal.push_back("setSize(" + std::to_string(width) + ", " + std::to_string(height) + ")");
    }
    QCoro::Task<> animateSize(int width, int height) override {
        windowSize = {width, height};
        journal.push_back("animateSize(" + std::to_string(width) + ", " + std::to_string(height) + ")");
        co_return;
    }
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
};

}  // namespace test_support
