/*
 * Builds the app bar in a test window and checks what it shows to an operator and to an ordinary
 * user, and what its controls change. A test sets a provider or calls a notifier in the scope and
 * reads the bar's labels, badge and switch back at once. User settings come from a cell that takes
 * the place of the fetch. Do not disturb also passes through the main instance, which follows the
 * same scope, so a change can start on either side.
 */
#include "app/features/home/screens/app_bar/corvala_app_bar.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <QToolButton>

#include "app/features/calls/state/operator_calls.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/directory_reading.h"
#include "app/features/home/screens/app_bar/app_bar_user_info.h"
#include "app/hub/app_state_notifier.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/shell/frame/routes.h"
#include "app/ui/components/badges.h"
#include "app/ui/components/elided_label.h"
#include "app/ui/components/toggle_switch.h"
#include "platform/router/router.h"
#include "tests/support/main_instance.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using test_support::SignedIn;
using UserSettingsValue = platform::state::AsyncValue<std::optional<nimbo::User>>;

// What the user-settings fetch has delivered so far.
const auto deliveredSettings = platform::state::cell(UserSettingsValue{}, {.name = "deliveredSettings"});

// The bar in a window whose instance follows the scope (as the tray does).
class AppBarTest : public ::testing::Test {
protected:
    // The settings provider watches the cell, so setting the cell is enough to change what the bar
    // reads. A given session replaces the fixture's before the bar is built.
    explicit AppBarTest(SignedIn who = SignedIn::user, std::shared_ptr<AuthorizationData> session = nullptr)
        : screen(who, "en", {userSettingsProvider.overrideWith([](platform::state::Ref& ref) {
                     return ref.watch(deliveredSettings);
                 })}) {
        if (session) screen.scope().set(authorizationDataProvider, session);
        main.instance->followState(&screen.scope());
        bar = new CorvalaAppBar(screen.scope());
        screen.mount(bar, QSize(425, CorvalaAppBar::barHeight));
    }
    // The instance has to stop following here, because the screen and its scope are destroyed
    // before main, and the instance would be left holding a dead scope.
    ~AppBarTest() override { main.instance->followState(nullptr); }

    platform::state::Scope& scope() { return screen.scope(); }
    components::NotificationBadge& badge() { return bar->userInfo().indicator().badge(); }

    test_support::MainInstance main;
    test_support::ScreenFixture screen;
    CorvalaAppBar* bar = nullptr;
};

class OperatorAppBar : public AppBarTest {
protected:
    OperatorAppBar() : AppBarTest(SignedIn::callOperator) {}
};

TEST_F(OperatorAppBar, AnOperatorSeesTheQueueBadgeAlwaysAndNoPresenceControl) {
    EXPECT_TRUE(bar->dndControl().isHidden());
    EXPECT_TRUE(bar->awayMarker().isHidden());
    EXPECT_TRUE(badge().isBadgeVisible());
    EXPECT_EQ(badge().text(), "0");
    EXPECT_EQ(badge().colour(), QColor(0x5B, 0xCF, 0x6A));

    scope().set(userGroupsProvider, sharedList<nimbo::ContactUsersGroup>({{.id = 5}}));
    // Group 5 is among the operator's groups before its queue is reported; the reported 1 is then
    // the total on the badge, which changes colour once it is above zero.
    scope().notifier(operatorGroupQueuesSumProvider)->newQueueStatusForGroup(5, 1);
    EXPECT_EQ(badge().text(), "1");
    EXPECT_EQ(badge().colour(), QColor(0xEB, 0x37, 0x28));
}

TEST_F(AppBarTest, AUserWhoWentAwaySeesTheAwayMarkerInTheWindowsLanguage) {
    EXPECT_FALSE(badge().isBadgeVisible());
    EXPECT_FALSE(bar->dndControl().isHidden());
    EXPECT_TRUE(bar->awayMarker().isHidden());

    scope().notifier(appStateControllerProvider)->updatePresence(AppPresence{.statusText = "away"});
    EXPECT_TRUE(bar->dndControl().isHidden());
    EXPECT_FALSE(bar->awayMarker().isHidden());
    EXPECT_EQ(bar->awayText().text(), "Away");
    // The language changes on a bar already built, so its texts must be replaced in place.
    scope().set(langProvider, "ru");
    EXPECT_EQ(bar->awayText().text(), "Отошел");
    EXPECT_EQ(bar->sideMenuButton().toolTip(), "Открыть боковое меню");

    scope().notifier(appStateControllerProvider)->updatePresence(AppPresence{.statusText = "Online"});
    EXPECT_FALSE(bar->dndControl().isHidden());
    EXPECT_TRUE(bar->awayMarker().isHidden());
}

TEST_F(AppBarTest, TheSwitchAndTheInstancesDoNotDisturbFollowEachOther) {
    EXPECT_FALSE(bar->dndSwitch().isChecked());
    // The click travels from the switch to the provider and on to the instance, which works
    // because the instance follows this scope. The calls further down go the other way, from the
    // instance to the switch.
    QTest::mouseClick(&bar->dndSwitch(), Qt::LeftButton);
    EXPECT_TRUE(scope().read(dndProvider));
    EXPECT_TRUE(main.instance->dnd());

    main.instance->setDnd(false);  // the tray's check box
    EXPECT_FALSE(bar->dndSwitch().isChecked());
    main.instance->setDnd(true);
    EXPECT_TRUE(bar->dndSwitch().isChecked());
}

TEST_F(AppBarTest, ThePinShowsDotsUntilTheSettingsArrive) {
    struct Case {
        const char* situation;
        UserSettingsValue settings;
        QString shown;
    };
    // The "loading again" and "failed" cases are derived from this value, which has a PIN, and
    // must still show dots. No user at all gives dots too, while a user without a PIN gives an
    // empty text.
    const UserSettingsValue known = UserSettingsValue::ofData(nimbo::User{.pin = "4711"});
    const Case cases[] = {
        {"loading", UserSettingsValue{}, "..."},
        {"loading again", known.asLoading(), "..."},
        {"failed", known.withError(std::make_exception_ptr(std::runtime_error("down"))), "..."},
        {"none", UserSettingsValue::ofData(std::nullopt), "..."},
        {"with a PIN", known, "4711"},
        {"without a PIN", UserSettingsValue::ofData(nimbo::User{}), ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        scope().set(deliveredSettings, test.settings);
        EXPECT_EQ(bar->userInfo().pin().text(), test.shown);
    }
}

class LongNamedAppBar : public AppBarTest {
protected:
    // Static, because it is called for an argument of the base constructor, when no part of the
    // object exists yet.
    static std::shared_ptr<AuthorizationData> longNamed() {
        auto session = test_support::ScreenFixture::session(SignedIn::user);
        // The tags would vanish if the label read the name as rich text; they are there to show
        // that it does not.
        session->userDisplayName = "<b>Konstantin</b> Konstantinopolsky-Rimsky-Korsakov";
        session->userName = "konstantin.konstantinopolsky";
        session->domainName = "a-very-long-domain-name.example.test";
        return session;
    }
    LongNamedAppBar() : AppBarTest(SignedIn::user, longNamed()) {}
};

// The bar's name line is 250 px at most: on the 425 px column, beside the
// DND switch and the menu, it has a few pixels less, and cuts the name with "…".
TEST_F(LongNamedAppBar, TheLoginIsCutAt225PxAndTheNameShownLiterallyInAtMost250) {
    const components::ElidedLabel& login = bar->userInfo().login();
    EXPECT_EQ(login.width(), 225);
    EXPECT_TRUE(login.shownText().endsWith(QStringLiteral("…"))) << login.shownText().toStdString();
    // Without its last character, the ellipsis, the shown text must be a beginning of the full
    // login.
    EXPECT_TRUE(login.text().startsWith(login.shownText().chopped(1)));
    const components::ElidedLabel& name = bar->userInfo().displayName();
    EXPECT_LE(name.width(), 250);
    EXPECT_EQ(name.text(), "<b>Konstantin</b> Konstantinopolsky-Rimsky-Korsakov");
    EXPECT_TRUE(name.shownText().startsWith(QStringLiteral("<b>Konstantin</b>"))) << name.shownText().toStdString();
    EXPECT_TRUE(name.shownText().endsWith(QStringLiteral("…"))) << name.shownText().toStdString();
    // Both right edges are brought into the bar's coordinates to be comparable; the name must not
    // reach beyond the block it stands in.
    EXPECT_LE(name.mapTo(bar, QPoint(name.width(), 0)).x(), bar->userInfo().mapTo(bar, QPoint(bar->userInfo().width(), 0)).x());
}

TEST(AppBarRoute, TheHamburgerOpensTheSettings) {
    test_support::MainInstance main;
    test_support::ScreenFixture screen;
    platform::router::Router router(getRoutes(screen.scope()));
    // Starts at the root, so that the location found at the end comes from the click.
    router.go("/");
    auto* bar = new CorvalaAppBar(screen.scope(), &router);
    EXPECT_EQ(bar->sideMenuButton().toolTip(), "Open side menu");
    bar->sideMenuButton().click();
    EXPECT_EQ(router.location(), "/settings");
}

}  // namespace
}  // namespace corvala
