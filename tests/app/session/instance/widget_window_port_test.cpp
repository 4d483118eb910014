// The real window port on a top-level widget: which events it reports and
// what the close button does.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QWidget>

#include "app/session/instance/widget_window_port.h"

namespace corvala {
namespace {

class WidgetWindowPortTest : public ::testing::Test {
protected:
    WidgetWindowPortTest() {
        port.setEventHandler([this](WindowEvent event) { events.push_back(event); });
        window.resize(360, 625);
        port.show();
        events.clear();
    }

    QWidget window;
    WidgetWindowPort port{window};
    std::vector<WindowEvent> events;
};

TEST_F(WidgetWindowPortTest, WindowChangesAreReportedAsTheirEvents) {
    using enum WindowEvent;
    struct Case {
        const char* name;
        std::function<void()> change;
        std::vector<WindowEvent> expected;
    };
    const Case cases[] = {
        {"resize", [&] { port.setSize(425, 700); }, {resize, resized}},
        {"minimise", [&] { port.minimize(); }, {minimize}},
        {"show again", [&] { port.show(); }, {restore, show}},
        {"maximise", [&] { window.setWindowState(Qt::WindowMaximized); }, {maximize}},
        {"unmaximise", [&] { port.unmaximize(); }, {unmaximize}},
        {"full screen", [&] { window.setWindowState(Qt::WindowFullScreen); }, {enterFullScreen}},
        {"leave full screen", [&] { window.setWindowState(Qt::WindowNoState); }, {leaveFullScreen}},
        {"hide", [&] { port.hide(); }, {hide}},
    };
    for (const auto& c : cases) {
        events.clear();
        c.change();
        // A change may bring other events along (a move, a show); the ones it stands for must be there.
        EXPECT_THAT(events, testing::IsSupersetOf(c.expected)) << c.name;
    }
    EXPECT_EQ(port.size(), QSize(425, 700));
}

TEST_F(WidgetWindowPortTest, CloseButtonReportsInsteadOfClosingOnlyWhenAsked) {
    port.setPreventClose(true);
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_THAT(events, testing::ElementsAre(WindowEvent::close));

    port.setPreventClose(false);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
}

TEST_F(WidgetWindowPortTest, MaximiseButtonFollowsTheSettingAndTheWindowStaysShown) {
    port.setMaximizable(false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.isVisible());
    port.setMaximizable(true);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(window.isVisible());

    port.setMinimumSize(425, 450);
    port.setResizable(true);
    EXPECT_EQ(window.minimumSize(), QSize(425, 450));
    EXPECT_EQ(window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

}  // namespace
}  // namespace corvala
