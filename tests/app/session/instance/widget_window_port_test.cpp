// The real window port on a top-level widget: which events it reports, what
// the close button does, where sizing leaves the window and how an animated
// size change passes (on the virtual clock).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QScreen>
#include <QWidget>

#include "app/session/instance/widget_window_port.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/event_loop.h"

namespace corvala {
namespace {

using namespace std::chrono_literals;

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

// The sign-in form grows its window for an error line or the captcha while
// the user cannot resize it.
TEST_F(WidgetWindowPortTest, WindowTheUserCannotResizeStillTakesItsSize) {
    port.setResizable(false);
    port.setSize(360, 465);
    EXPECT_EQ(port.size(), QSize(360, 465));
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

TEST_F(WidgetWindowPortTest, WindowStaysWithinTheScreensAvailableArea) {
    const QRect area = window.screen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint corner;
        QSize size;
    };
    const Case cases[] = {
        {"grows past the right edge", area.topRight() - QPoint(300, 0), QSize(425, 300)},
        {"grows past the bottom", area.bottomLeft() - QPoint(0, 200), QSize(360, 400)},
        {"wider and taller than the screen", area.topLeft() + QPoint(100, 100), area.size() + QSize(245, 100)},
    };
    for (const auto& c : cases) {
        port.setSize(200, 200);
        window.move(c.corner);
        port.setSize(c.size.width(), c.size.height());
        EXPECT_TRUE(area.contains(window.frameGeometry())) << c.name;
        const QSize frame = window.frameGeometry().size() - window.size();
        EXPECT_EQ(port.size(), c.size.boundedTo(area.size() - frame)) << c.name;
    }
}

// Every frame moves both sides towards the new size; the last one lands on
// it. Each says it is one of the animation's, none after.
TEST_F(WidgetWindowPortTest, AnAnimatedSizeChangePassesTheSizesBetweenAndEndsOnTheNewOne) {
    struct Case {
        const char* name;
        bool resizable;
        QSize to;
    };
    const Case cases[] = {
        {"the sign-in's column", true, {425, 560}},
        {"a login form's step down, not resizable", false, {360, 410}},
    };
    // Outlives every case: the port keeps its handler after a case ends.
    std::vector<QSize> seen;
    std::size_t framesOutside = 0;
    port.setEventHandler([&](WindowEvent event) {
        if (event != WindowEvent::resized) return;
        seen.push_back(port.size());
        if (!port.isAnimatingSize()) ++framesOutside;
    });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        platform::VirtualScheduler clock;
        platform::ScopedScheduler scoped(clock);
        port.setSize(360, 450);
        port.setResizable(c.resizable);
        const QSize from = port.size();
        seen.clear();
        framesOutside = 0;

        auto animating = port.animateSize(c.to.width(), c.to.height());
        EXPECT_EQ(port.size(), from) << "nothing changes before the first frame";
        clock.advance(WidgetWindowPort::sizeAnimationLength - 1ms);
        const auto within = [](int value, int a, int b) { return value >= std::min(a, b) && value <= std::max(a, b); };
        std::size_t between = 0;
        for (const QSize& size : seen) {
            EXPECT_TRUE(within(size.width(), from.width(), c.to.width()) &&
                        within(size.height(), from.height(), c.to.height()))
                << size.width() << "x" << size.height();
            if (size != from && size != c.to) ++between;
        }
        EXPECT_GE(between, 3u) << "sizes between the two";
        clock.advance(WidgetWindowPort::sizeAnimationLength);
        EXPECT_EQ(port.size(), c.to);
        EXPECT_EQ(seen.back(), c.to);
        EXPECT_EQ(framesOutside, 0u);
        EXPECT_FALSE(port.isAnimatingSize());
        test_support::awaitTask(std::move(animating));
    }
}

TEST_F(WidgetWindowPortTest, ASizeChangeTakesOverFromAnAnimationUnderWay) {
    platform::VirtualScheduler clock;
    platform::ScopedScheduler scoped(clock);
    // Frames come every interval from the start: the last one lands within an interval of the end.
    const auto toTheEnd = WidgetWindowPort::sizeAnimationLength + platform::Animation::frameInterval;
    // The offscreen screen is 800 by 600.
    auto first = port.animateSize(425, 500);
    clock.advance(50ms);
    auto second = port.animateSize(700, 500);
    test_support::awaitTask(std::move(first));
    clock.advance(toTheEnd);
    EXPECT_EQ(port.size(), QSize(700, 500));
    test_support::awaitTask(std::move(second));

    auto third = port.animateSize(425, 500);
    clock.advance(50ms);
    port.setSize(360, 450);
    clock.advance(toTheEnd);
    EXPECT_EQ(port.size(), QSize(360, 450)) << "a jump stops the animation";
    test_support::awaitTask(std::move(third));
}

}  // namespace
}  // namespace corvala
