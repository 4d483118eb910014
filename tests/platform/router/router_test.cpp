// Navigation over a table shaped like the main window's: a signed-out page,
// and behind a second guard a frame around a home page with settings pages
// stacked on it.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>
#include <QVBoxLayout>
#include <optional>

#include "platform/router/router.h"
#include "platform/virtual_scheduler.h"

namespace platform::router {
namespace {

using namespace std::chrono_literals;

// Stands for the sign-in state that the guards read, and counts how often each guard ran.
struct Session {
    bool signedIn = false;
    int signedOutChecks = 0;
    int signedInChecks = 0;
};

// Keeps the pointer and not a copy of the text, so the name must outlive the factory; the callers
// pass literals. The object name is what mountedNames() reports later.
PageFactory page(const char* name) {
    return [name] {
        auto* widget = new QWidget;
        widget->setObjectName(name);
        return widget;
    };
}

// Adding the column to the layout makes it a child of the frame widget, so the stacked pages sit
// inside the frame.
QWidget* frame(PageStackView& column) {
    auto* widget = new QWidget;
    widget->setObjectName("frame");
    (new QVBoxLayout(widget))->addWidget(&column);
    return widget;
}

// Builds a route with a relative path and a derived name: "common" under "settings" is reached as
// /settings/common or by the name "settings-common". No durations are given, so these pages use
// the router's default ones.
Route settingsPage(const char* path, const char* name) {
    return {.path = path, .page = page(name), .name = std::string("settings-") + path, .transition = slideLeftToRight};
}

// The guards keep a reference to the session, which therefore must outlive the router built from
// this table. Signed in, the first guard stops a move to /login and the location stays; signed
// out, the second redirects to /login, whose own guard then lets it through.
std::vector<Guard> table(Session& session) {
    Route settings{.path = "settings",
                   .page = page("settings"),
                   .forwardDuration = 350ms,
                   .backDuration = 350ms,
                   .transition = slideLeftToRight,
                   .routes = {settingsPage("common", "common"), settingsPage("codecs", "codecs")}};
    return {
        {.check = [&session] {
             ++session.signedOutChecks;
             return session.signedIn ? GuardDecision::stop() : GuardDecision::proceed();
         },
         .routes = {Route{.path = "/login", .page = page("login")}}},
        {.check = [&session] {
             ++session.signedInChecks;
             return session.signedIn ? GuardDecision::proceed() : GuardDecision::redirect("/login");
         },
         .routes = {Route{.path = "/",
                          .frame = frame,
                          .routes = {Route{.path = "/", .page = page("home"), .routes = {settings}}}}}},
    };
}

class RouterTest : public testing::Test {
protected:
    // The router is given a size and shown because the tests check isVisible() and sliding
    // positions, which need a visible window with a real width.
    RouterTest() {
        router.resize(400, 300);
        router.show();
    }

    // Lists the object names from the outermost widget inwards, for example frame, home, settings,
    // codecs.
    std::vector<std::string> mountedNames() const {
        std::vector<std::string> names;
        for (const QWidget* widget : router.mounted()) names.push_back(widget->objectName().toStdString());
        return names;
    }
    // Carries out pending deleteLater() calls at once. No event loop runs in these tests, so
    // without this the QPointer checks would still see the old widgets.
    static void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    // The order of these members matters: the clock is installed before the router exists, and the
    // router is destroyed before the session its guards refer to and before the clock.
    VirtualScheduler clock;
    ScopedScheduler useClock{clock};
    Session session;
    Router router{table(session)};
};

TEST_F(RouterTest, EachGuardAdmitsOnlyItsOwnSideOfTheSession) {
    struct Case {
        const char* name;
        bool signedIn;
        const char* from;
        const char* to;
        const char* lands;
    };
    const Case cases[] = {
        {"the sign-in page while signed in stays where it is", true, "/settings", "/login", "/settings"},
        {"home while signed out leads to the sign-in page", false, "/login", "/", "/login"},
        {"a settings page while signed out leads to the sign-in page", false, "/login", "/settings/codecs", "/login"},
        {"the sign-in page while signed out", false, "/login", "/login", "/login"},
        {"a settings page while signed in", true, "/", "/settings/codecs", "/settings/codecs"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session and router for each case, so that no location or mounted page carries
        // over.
        Session caseSession{.signedIn = c.signedIn};
        Router caseRouter(table(caseSession));
        caseRouter.go(c.from);
        // The start has to be reached first; otherwise a case that expects to stay put could pass
        // for the wrong reason.
        ASSERT_EQ(caseRouter.location(), c.from);
        caseRouter.go(c.to);
        EXPECT_EQ(caseRouter.location(), c.lands);
    }
}

TEST_F(RouterTest, MovingAmongTheSignedInPagesKeepsFrameAndPagesAndRunsNoGuardAgain) {
    session.signedIn = true;
    router.go("/");
    const std::vector<QWidget*> home = router.mounted();
    ASSERT_EQ(mountedNames(), (std::vector<std::string>{"frame", "home"}));

    router.go("/settings");
    router.go("/settings/codecs");
    EXPECT_EQ(mountedNames(), (std::vector<std::string>{"frame", "home", "settings", "codecs"}));
    EXPECT_EQ(router.mounted()[0], home[0]);
    EXPECT_EQ(router.mounted()[1], home[1]);
    const QWidget* settings = router.mounted()[2];
    // Longer than the 350 ms and 250 ms slides, so both have ended. The covered page is hidden at
    // the end of the transition and not at its start.
    clock.advance(1s);
    EXPECT_FALSE(home[1]->isVisible()) << "a covered page is hidden";

    router.back();
    clock.advance(1s);
    EXPECT_EQ(router.location(), "/settings");
    EXPECT_EQ(router.mounted()[2], settings);
    router.back();
    clock.advance(1s);
    EXPECT_EQ(router.location(), "/");
    EXPECT_EQ(router.mounted(), home);
    EXPECT_TRUE(home[1]->isVisible());
    router.back();
    EXPECT_EQ(router.location(), "/") << "home is stacked on nothing";
    // Of the moves so far, just the first one entered the guarded routes; the later ones, forward
    // and back, stayed inside them.
    EXPECT_EQ(session.signedInChecks, 1);

    // A QPointer turns null when its widget is deleted, so it can be checked safely after the
    // frame is gone.
    const QPointer<QWidget> oldFrame = home[0];
    session.signedIn = false;
    router.go("/login");
    runDeferredDeletes();
    EXPECT_EQ(mountedNames(), std::vector<std::string>{"login"});
    EXPECT_TRUE(oldFrame.isNull()) << "leaving the signed-in routes ends the frame";
}

TEST_F(RouterTest, ByNameAndByReplace) {
    session.signedIn = true;
    router.go("/");
    router.goNamed("settings-common");
    EXPECT_EQ(router.location(), "/settings/common");

    // Lets the opening slide finish, so the replace starts from pages at rest.
    clock.advance(1s);
    const std::vector<QWidget*> before = router.mounted();
    const QPointer<QWidget> common = before.back();
    router.replace("/settings/codecs");
    runDeferredDeletes();
    EXPECT_EQ(router.location(), "/settings/codecs");
    EXPECT_EQ(mountedNames(), (std::vector<std::string>{"frame", "home", "settings", "codecs"}));
    // Index 2 is the settings page beneath the replaced one, and it has to be the same widget as
    // before.
    EXPECT_EQ(router.mounted()[2], before[2]) << "only the top entry is swapped";
    EXPECT_TRUE(common.isNull());
    EXPECT_TRUE(router.mounted().back()->isVisible()) << "a replace has no transition";
    EXPECT_EQ(router.mounted().back()->x(), 0);
}

TEST_F(RouterTest, TheSettingsPageSlidesInFromTheLeftFor350MsAndOutTheSameWay) {
    session.signedIn = true;
    router.go("/");
    router.go("/settings");
    QWidget* settings = router.mounted().back();
    // Read from the parent and not taken as 400, since the frame's layout margins can make the
    // column narrower than the window.
    const int width = settings->parentWidget()->width();
    ASSERT_GT(width, 0);
    // The page stands fully outside the left edge as soon as go() returns, before time has moved.
    EXPECT_EQ(settings->x(), -width);

    // The steps 176, 173 and 1 ms add up to 350: just past the middle, one millisecond before the
    // end, and the end. For a width of 400 the middle check accepts about -220 to -180.
    clock.advance(176ms);
    EXPECT_NEAR(settings->x(), -width / 2, width / 20) << "half way at half time";
    clock.advance(173ms);
    EXPECT_LT(settings->x(), 0);
    clock.advance(1ms);
    EXPECT_EQ(settings->x(), 0);
    EXPECT_FALSE(router.mounted()[1]->isVisible());

    const QPointer<QWidget> leaving = settings;
    // Back mirrors the way in. The leaving page must live through the whole slide, so at 349 ms it
    // still exists, partly outside, and the last millisecond releases it for deletion.
    router.back();
    clock.advance(349ms);
    ASSERT_FALSE(leaving.isNull());
    EXPECT_LT(leaving->x(), 0);
    EXPECT_GT(leaving->x(), -width);
    EXPECT_TRUE(router.mounted()[1]->isVisible()) << "home shows while settings leaves";
    clock.advance(1ms);
    runDeferredDeletes();
    EXPECT_TRUE(leaving.isNull());
}

TEST_F(RouterTest, ASettingsSubPageCoversSettingsWhichMovesOutToTheLeft) {
    session.signedIn = true;
    router.go("/settings");
    clock.advance(1s);
    QWidget* settings = router.mounted()[2];
    router.go("/settings/codecs");
    clock.advance(128ms);
    const int width = settings->width();
    // Both pages are near half a width to the left at this moment, settings on its way out and
    // codecs on its way in from the same side.
    EXPECT_NEAR(settings->x(), -width / 2, width / 20) << "covered half way at half the default 250 ms";
    EXPECT_NEAR(router.mounted()[3]->x(), -width / 2, width / 20);
    // 128 + 122 ms make the full 250 ms, at which the covered page is hidden and the new one is in
    // place.
    clock.advance(122ms);
    EXPECT_FALSE(settings->isVisible());
    EXPECT_EQ(router.mounted()[3]->x(), 0);
}

}  // namespace
}  // namespace platform::router
