// The main window's state holder: sign-in sizes, window events, the close
// button and the queued relative size steps. The fake window animates its
// size changes as the real one does, a frame at a time on the clock.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

#include "app/session/instance/instance_handles.h"
#include "app/session/instance/tray.h"
#include "app/session/window/details_panel.h"
#include "app/session/window/window_state_notifier.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/event_loop.h"
#include "tests/support/main_instance.h"

namespace corvala {
namespace {

using namespace std::chrono_literals;
using test_support::finishSizeAnimation;
using test_support::MainInstance;

// Tests how the main window's state holder reacts to sign-in, window events, the close button and
// relative size steps. Reading the notifier creates the holder, which attaches itself to the fake
// window; from then on tests change the authorization data or fire window events, and check the
// window, the recorded WindowState and the details panel. Size changes are animated on the
// scheduler, so tests that check a new size install a virtual clock and finish the animation
// first.
void signIn(platform::state::Scope& scope, bool isOperator) {
    scope.set(authorizationDataProvider, std::make_shared<AuthorizationData>(MainInstance::user(isOperator)));
}

class WindowStateNotifierTest : public ::testing::Test {
protected:
    WindowState state() { return scope.read(windowStateProvider); }
    std::shared_ptr<WindowStateNotifier> notifier() { return scope.notifier(windowStateProvider); }

    MainInstance main;
    // Declared after main so that the scope, and the holder in it, are destroyed while the window
    // still exists.
    platform::state::Scope scope;
};

TEST_F(WindowStateNotifierTest, TakesOverTheCloseButtonFromItsStart) {
    // Called only for its effect: the holder starts here and takes over the close button before
    // any event has arrived, while its record still has the default values.
    notifier();
    EXPECT_TRUE(main.window->preventClose);
    EXPECT_TRUE(main.window->handler);
    EXPECT_EQ(state(), WindowState{});
}

TEST(WindowStateNotifier, SignInSizesTheWindowForEachKindOfUser) {
    struct Case {
        bool isOperator;
        std::optional<DetailsView> details;
        bool maximizable;
        QSize sizeAfterSecondSignIn;
    };
    // An operator's window keeps its size while they stay signed in; anyone else's is narrowed again.
    const Case cases[] = {{false, DetailsView::empty, false, {425, 800}}, {true, DetailsView::webview, true, {1300, 800}}};
    for (const auto& c : cases) {
        platform::VirtualScheduler clock;
        platform::ScopedScheduler scoped(clock);
        MainInstance main;
        platform::state::Scope scope;
        scope.notifier(windowStateProvider);
        EXPECT_EQ(main.window->windowSize, QSize(360, 625));

        signIn(scope, c.isOperator);
        finishSizeAnimation(clock);
        EXPECT_EQ(main.window->windowSize, QSize(425, 800)) << c.isOperator;
        EXPECT_EQ(main.window->minimumSize, QSize(425, 450));
        EXPECT_TRUE(main.window->resizable);
        EXPECT_EQ(main.window->maximizable, c.maximizable);
        EXPECT_EQ(scope.read(detailsWidthProvider), 1225.0);
        EXPECT_EQ(scope.read(detailsProvider), c.details);

        // The size is set without firing an event, as a starting point that tells the two kinds of
        // user apart: the second sign-in keeps 1300 for an operator and narrows the other to 425.
        main.window->windowSize = {1300, 800};
        signIn(scope, c.isOperator);
        finishSizeAnimation(clock);
        EXPECT_EQ(main.window->windowSize, c.sizeAfterSecondSignIn) << c.isOperator;

        main.window->windowSize = {1300, 800};
        // Null authorization data means signed out.
        scope.set(authorizationDataProvider, nullptr);
        finishSizeAnimation(clock);
        EXPECT_EQ(main.window->windowSize, QSize(1300, 800)) << "signing out resizes nothing";
    }
}

TEST_F(WindowStateNotifierTest, WindowEventsUpdateTheRecordAndTheDetailsPanel) {
    platform::VirtualScheduler clock;
    platform::ScopedScheduler scoped(clock);
    notifier();
    auto fire = [&](WindowEvent event) { main.window->fire(event); };

    fire(WindowEvent::focus);
    EXPECT_TRUE(state().isFocused);
    fire(WindowEvent::blur);
    EXPECT_FALSE(state().isFocused);
    fire(WindowEvent::minimize);
    EXPECT_TRUE(state().isMinimized);
    fire(WindowEvent::restore);
    EXPECT_FALSE(state().isMinimized);

    fire(WindowEvent::maximize);
    EXPECT_TRUE(state().isMaximized);
    EXPECT_FALSE(scope.read(isDetailsPanelHidden));
    // The window's own flag has to be set before the event fires, because it makes the holder skip
    // the size; 1900 by 1000 is never recorded.
    main.window->maximized = true;
    main.window->windowSize = {1900, 1000};
    fire(WindowEvent::resized);
    EXPECT_EQ(state().size, (WindowSize{0, 0})) << "no size is taken while maximised";
    // The window reports itself normal again before unmaximize fires, so the sizes of the
    // narrowing that follows are recorded, ending at 425 by 800.
    main.window->maximized = false;
    fire(WindowEvent::unmaximize);
    EXPECT_FALSE(state().isMaximized);
    finishSizeAnimation(clock);
    EXPECT_EQ(main.window->windowSize, QSize(425, 800));
    EXPECT_EQ(state().size, (WindowSize{425, 800}));
    EXPECT_TRUE(scope.read(isDetailsPanelHidden)) << "the narrowing's own frames, all wider than 425, leave it hidden";

    main.window->windowSize = {500, 700};
    // resize arrives while the user is still dragging and updates only the size; the panel is
    // decided by resized, at the end of the drag, where 500 is more than 425.
    fire(WindowEvent::resize);
    EXPECT_EQ(state().size, (WindowSize{500, 700}));
    EXPECT_TRUE(scope.read(isDetailsPanelHidden));
    fire(WindowEvent::resized);
    EXPECT_FALSE(scope.read(isDetailsPanelHidden)) << "the user's widening past 425 shows the panel";

    main.window->corner = {10, 20};
    fire(WindowEvent::moved);
    EXPECT_EQ(state().position, (WindowPosition{10, 20}));
    fire(WindowEvent::enterFullScreen);
    EXPECT_TRUE(state().isFullscreen);
    fire(WindowEvent::leaveFullScreen);
    EXPECT_FALSE(state().isFullscreen);
    // The latest event is kept under its hyphenated name, not as the enum value.
    EXPECT_EQ(state().latestEvent, "leave-full-screen");
}

TEST_F(WindowStateNotifierTest, CloseWhileSignedInKeepsTheAppWithoutATrayByMinimising) {
    notifier();
    signIn(scope, false);
    // The test depends on there being no tray. Minimising leaves the user a way back to the
    // window, which hiding it would not.
    ASSERT_FALSE(Tray::isAvailable());  // the offscreen platform has none
    main.window->fire(WindowEvent::close);
    EXPECT_TRUE(main.window->minimized);
    EXPECT_TRUE(main.window->visible);
}

TEST_F(WindowStateNotifierTest, CloseWhileSignedOutEndsTheApp) {
    notifier();
    // The close is fired from a timer so that it happens inside exec(); quitting before the event
    // loop runs would have no effect.
    QTimer::singleShot(0, [&] { main.window->fire(WindowEvent::close); });
    // If the close does not end the app, this ends the loop with 99, so the test fails on the exit
    // code and does not hang.
    QTimer::singleShot(test_support::safetyTimeout, [] { QCoreApplication::exit(99); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(main.window->visible);
}

TEST_F(WindowStateNotifierTest, RelativeStepsRunOneAtATimeHalfASecondApart) {
    platform::VirtualScheduler clock;
    platform::ScopedScheduler scoped(clock);
    auto holder = notifier();

    // Both steps are requested before either has run, so the second has to queue behind the first.
    auto expand = holder->changeWindowSizeRel(WindowSizeAction::expand, 20);
    auto shrink = holder->changeWindowSizeRel(WindowSizeAction::shrink, 20);
    finishSizeAnimation(clock);
    EXPECT_EQ(main.window->windowSize.height(), 645);
    test_support::awaitTask(std::move(expand));

    // The half second is counted after the first animation has finished: at 499 ms the height is
    // still 645, and one millisecond more starts the shrink.
    clock.advance(499ms);
    EXPECT_EQ(main.window->windowSize.height(), 645);
    clock.advance(1ms);
    finishSizeAnimation(clock);
    // Each step works from the height it finds when it runs: 625 + 20 = 645, then 645 - 20 = 625.
    // Had the shrink been worked out when it was requested, it would have ended at 605.
    EXPECT_EQ(main.window->windowSize.height(), 625);
    test_support::awaitTask(std::move(shrink));
    // Exactly one animation per request, with the width untouched.
    EXPECT_EQ(main.window->journal, (std::vector<std::string>{"animateSize(360, 645)", "animateSize(360, 625)"}));
}

}  // namespace
}  // namespace corvala
