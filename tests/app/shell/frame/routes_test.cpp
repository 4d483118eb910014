// The main window's routes admit pages by the session the scope holds when
// the navigation runs.
#include <gtest/gtest.h>

#include "app/session/instance/instance_handles.h"
#include "app/shell/frame/routes.h"
#include "platform/router/router.h"
#include "tests/app/features/settings/screens/settings_page_fakes.h"
#include "tests/support/deployment_file.h"
#include "tests/support/main_instance.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

// The sign-in page reads its saved logins from the main window's instance and
// its PBX hosts from the deployment file.
struct SignInPageWorld {
    // Members are built in this order, so the deployment file exists before the main instance is
    // made and is removed only after it is gone.
    test_support::DeploymentFile deployment;
    test_support::MainInstance main;
};

TEST(Routes, TheSessionDecidesBetweenTheSignInPageAndTheRest) {
    struct Case {
        const char* name;
        bool signedIn;
        const char* from;
        const char* to;
        const char* lands;
        const char* page;
    };
    const Case cases[] = {
        {"signed in, the sign-in page is refused", true, "/", "/login", "/", "Home"},
        {"signed out, home leads to the sign-in page", false, "/login", "/", "/login", "Login"},
        {"signed out, codecs lead to the sign-in page", false, "/login", "/settings/codecs", "/login", "Login"},
        {"signed in, codecs are stacked on settings", true, "/", "/settings/codecs", "/settings/codecs", "Codecs"},
        {"signed in, by name", true, "/", "settings-about", "/settings/about", "AboutSettings"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built anew for each row, so no session or location carries over; declared first, it
        // outlives the screen and the router.
        SignInPageWorld world;
        SettingsPageFakes engine;
        test_support::ScreenFixture screen(test_support::SignedIn::user, "en", engine.overrides());
        // The fixture starts signed in, so a signed-out row clears the session before the first
        // navigation.
        if (!c.signedIn) screen.scope().set(authorizationDataProvider, nullptr);
        platform::router::Router router(getRoutes(screen.scope()));
        router.go(c.from);
        // A leading slash marks a path; anything else is a route name, so "settings-about" goes
        // through goNamed and must land on "/settings/about".
        if (std::string(c.to).starts_with('/')) {
            router.go(c.to);
        } else {
            router.goNamed(c.to);
        }
        EXPECT_EQ(router.location(), c.lands);
        // A settings page stands in the settings frame.
        QWidget* top = router.mounted().back();
        // findChild searches all descendants, so the page may be the last mounted widget itself or
        // sit at any depth inside it.
        EXPECT_TRUE(top->objectName() == c.page || top->findChild<QWidget*>(c.page)) << c.page;
    }
}

TEST(Routes, SigningOutWhileOnAPageLetsTheSignInPageIn) {
    SignInPageWorld world;
    test_support::ScreenFixture screen;
    platform::router::Router router(getRoutes(screen.scope()));
    router.go("/settings");
    // The router built while signed in is kept, so the same routes must now admit "/login", which
    // they refuse to a signed-in user.
    screen.scope().set(authorizationDataProvider, nullptr);
    router.go("/login");
    EXPECT_EQ(router.location(), "/login");
    // The path requested before signing out now has to end on the sign-in page.
    router.go("/settings");
    EXPECT_EQ(router.location(), "/login");
}

}  // namespace
}  // namespace corvala
