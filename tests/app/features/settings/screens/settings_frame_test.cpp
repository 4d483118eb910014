// The settings frame: its side menu, titles and back arrow, and the watches
// that take the user away from it.
#include <gtest/gtest.h>

#include <QToolButton>

#include "app/features/contacts/state/search_query.h"
#include "app/features/settings/screens/settings_screen.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/shell/frame/routes.h"
#include "platform/router/router.h"
#include "settings_page_fakes.h"
#include "settings_routes.h"
#include "tests/support/deployment_file.h"
#include "tests/support/event_loop.h"
#include "tests/support/main_instance.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using settings_pages::SettingsScreen;

// The main window's routes, signed in, in a window; the sign-in page reads
// the deployment file and the instance's saved logins.
struct SettingsWindow {
    // The members are already built when this body runs, so the routes can take the scope of the
    // finished screen.
    SettingsWindow() {
        router = new platform::router::Router(getRoutes(screen.scope()));
        screen.mount(router, {425, 700});
    }
    // The qualified name is needed: inside the struct, the member hides the free function of the
    // same name.
    bool arrivesAt(const std::string& path) { return corvala::arrivesAt(*router, path); }
    // Looked up anew on each call, since the router's last mounted widget can change with the
    // location. Call it only while a settings route is on top.
    SettingsScreen& frame() { return settingsFrame(*router); }
    // A failed ASSERT returns from this method only; the calling test goes on.
    void open(const std::string& path) {
        router->go(path);
        ASSERT_TRUE(arrivesAt(path));
    }
    void clickEntry(const QString& label) { clickSideMenuEntry(*router, label); }

    test_support::DeploymentFile deployment;
    test_support::MainInstance main;
    // Declared before the screen, which takes its overrides: members are destroyed in reverse
    // order, so the fakes outlive the scope that uses them.
    SettingsPageFakes engine;
    test_support::ScreenFixture screen{test_support::SignedIn::user, "en", engine.overrides()};
    platform::router::Router* router;
};

TEST(SettingsFrame, EachPageEntryOpensItsPageUnderItsTitleAndTheBackArrowReturnsToTheMenu) {
    struct Case {
        // Serves twice, as the label to click in the menu and as the title expected above the
        // page.
        const char* entry;
        const char* path;
        const char* page;
    };
    const Case cases[] = {
        {"App settings", "/settings/common", "CommonSettings"},
        {"Audio / video", "/settings/audio", "AudioSettings"},
        {"Codecs", "/settings/codecs", "Codecs"},
        {"Subscriptions", "/settings/notifications", "NotificationSettings"},
        {"About", "/settings/about", "AboutSettings"},
    };
    SettingsWindow window;
    window.open("/settings");
    EXPECT_EQ(window.frame().title().text(), "Orvanta Nimbo");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        window.clickEntry(QString::fromUtf8(c.entry));
        ASSERT_TRUE(window.arrivesAt(c.path));
        EXPECT_EQ(window.frame().title().text(), QString::fromUtf8(c.entry));
        // An open page replaces the menu. The next clickEntry() needs the menu again, so each
        // round ends back at /settings.
        EXPECT_EQ(window.frame().sideMenu(), nullptr);
        EXPECT_NE(window.frame().findChild<QWidget*>(c.page), nullptr);
        window.frame().backButton().click();
        ASSERT_TRUE(window.arrivesAt("/settings"));
    }
    // From the menu itself the same arrow leaves the settings for the home route.
    window.frame().backButton().click();
    EXPECT_TRUE(window.arrivesAt("/"));
}

TEST(SettingsFrame, OnlyBackFromTheSubscriptionsResetsTheContactSearchAndFilter) {
    // The codecs page is the counterexample: leaving it must keep both values.
    for (const std::string path : {"/settings/notifications", "/settings/codecs"}) {
        SCOPED_TRACE(path);
        SettingsWindow window;
        window.open(path);
        // Set once the page is open, so that the click on the back arrow is the step under test.
        window.screen.scope().set(searchQueryProvider, std::string("iva"));
        window.screen.scope().set(onlySubscribedBuddiesProvider, true);
        window.frame().backButton().click();
        ASSERT_TRUE(window.arrivesAt("/settings")) << "opened directly, back leads to the menu";
        const bool reset = path == "/settings/notifications";
        EXPECT_EQ(window.screen.scope().read(searchQueryProvider), reset ? "" : "iva");
        // The filter was set to true, so a reset gives false and the codecs case keeps true.
        EXPECT_EQ(window.screen.scope().read(onlySubscribedBuddiesProvider), !reset);
    }
}

TEST(SettingsFrame, ARingingCallBringsHomeAndTheEndOfTheSessionBringsTheSignIn) {
    {
        // Each window has its own block, so the first is torn down before the second is built.
        SettingsWindow window;
        window.open("/settings/common");
        window.screen.scope().set(isOneIncoming, true);
        EXPECT_TRUE(window.arrivesAt("/"));
    }
    {
        SettingsWindow window;
        window.open("/settings");
        // A null authorization stands for the ended session; no Logout entry is clicked here.
        window.screen.scope().set(authorizationDataProvider, nullptr);
        EXPECT_TRUE(window.arrivesAt("/login"));
    }
}

}  // namespace
}  // namespace corvala
