// The common settings page: each row reaches the setting it names, and the
// page follows the language and the notification centre in place.
#include <gtest/gtest.h>

#include <QAction>
#include <QCheckBox>
#include <QMenu>
#include <QPointer>
#include <algorithm>

#include "app/features/notifications/state/notification_center.h"
#include "app/features/settings/screens/boolean_setting.h"
#include "app/features/settings/screens/common_settings.h"
#include "app/features/settings/screens/dropdown_setting.h"
#include "app/features/settings/screens/text_setting.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/instance/tray.h"
#include "app/shell/startup/window_root.h"
#include "page_rows.h"
#include "platform/router/router.h"
#include "platform/virtual_scheduler.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/support/deployment_file.h"
#include "tests/support/event_loop.h"
#include "tests/support/main_instance.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using settings_pages::BooleanSetting;
using settings_pages::CommonSettings;
using settings_pages::DropdownSetting;
using settings_pages::TextSetting;

// A notification centre whose state the test sets.
class SettableCentre : public NotificationCenterNotifier {
public:
    using NotificationCenterNotifier::NotificationCenterNotifier;
    // Makes the notifier's setState reachable from the test, so each state can be shown without a
    // real notification service.
    void become(NotificationCenterState next) { setState({next}); }
};

// Looks for an exact entry, arguments included, anywhere in the log. It says nothing about order
// or number, so a check on the sequence has to look at the log itself.
bool called(const test_support::CallLog& log, const std::string& call) {
    return std::find(log.calls.begin(), log.calls.end(), call) != log.calls.end();
}

TEST(CommonSettingsRows, EachRowReachesItsSetting) {
    // The transport change below works in timed steps; the virtual clock lets the test pass them
    // without waiting. It is declared before the screen, so it also outlives it.
    platform::VirtualScheduler clock;
    platform::ScopedScheduler scheduled(clock);
    test_support::ScreenFixture screen;
    auto* page = new CommonSettings(screen.scope());
    screen.mount(page, {425, 800});
    Settings& settings = screen.settings();

    // Each row is checked where its effect shows: in the recorded calls, in the settings, or in
    // both. Registration expiry, for instance, stores 600 and also modifies the account
    // configuration.
    row<BooleanSetting>(*page, "Record new calls automatically")->checkBox().click();
    EXPECT_TRUE(called(screen.calls, "setAutoRecord(true)"));
    row<BooleanSetting>(*page, "Auto registration")->checkBox().click();
    EXPECT_TRUE(settings.autoLogin());
    choose(*row<DropdownSetting>(*page, "Auto answer"), "5 secs");
    EXPECT_EQ(settings.autoAnswerSecs(), 5);
    QWidget& elsewhere = row<DropdownSetting>(*page, "Auto answer")->comboBox();
    type(*row<TextSetting>(*page, "Set 'Away' status after"), "60", elsewhere);
    EXPECT_EQ(settings.awaySecs(), 60);
    type(*row<TextSetting>(*page, "Registration expires in"), "600", elsewhere);
    EXPECT_EQ(settings.regExpiresSec(), 600);
    EXPECT_TRUE(called(screen.calls, "modifyAccountConfig"));
    choose(*row<DropdownSetting>(*page, "NAT KeepAlive packet type"), "SIP OPTIONS");
    EXPECT_EQ(settings.keepAliveType(), "sip_options");
    type(*row<TextSetting>(*page, "KA (Keep Alive) Interval"), "25", elsewhere);
    EXPECT_TRUE(called(screen.calls, "setSipOptionsPing(25)"));
    row<BooleanSetting>(*page, "Enable SIP presence")->checkBox().click();
    EXPECT_FALSE(settings.presence());

    // Clears the calls of the rows above, so the checks on the transport change cannot be met by
    // an older entry.
    screen.calls.calls.clear();
    choose(*row<DropdownSetting>(*page, "Transport"), "TCP");
    EXPECT_TRUE(called(screen.calls, "showTransportChangeOverlay"));
    // The overlay is shown at once, but the change itself is spread over pauses. Three of them are
    // enough for the new transport to be stored and the sequence to finish.
    clock.advance(3 * Settings::transportStepPause);
    EXPECT_EQ(settings.transport(), "TCP");
    EXPECT_TRUE(called(screen.calls, "setRegistration(false)"));
    // Checks the last entry and not just its presence: the overlay may close only after the other
    // recorded steps are done.
    EXPECT_EQ(screen.calls.calls.back(), "closeWaitOverlay");
}

TEST(CommonSettingsRows, ThePageFollowsTheLanguageAndTheNotificationCentreInPlace) {
    // The override makes the provider create a SettableCentre. The static cast below is valid only
    // because of that.
    test_support::ScreenFixture screen(test_support::SignedIn::user, "en",
                               {notificationCenterControllerProvider.overrideWith(
                                   [](platform::state::Ref& ref) { return std::make_shared<SettableCentre>(ref); })});
    auto* page = new CommonSettings(screen.scope());
    screen.mount(page, {425, 800});
    const QString notifications = QStringLiteral("Enable system notifications");
    auto centre =
        std::static_pointer_cast<SettableCentre>(screen.scope().notifier(notificationCenterControllerProvider));
    const auto rowShown = [&] { return row<BooleanSetting>(*page, notifications) != nullptr; };
    // The states alternate between a hidden and a shown row, so from the second one on each must
    // change the page and cannot pass on what the previous state left behind.
    for (const auto& [state, shown] : {std::pair{NotificationCenterState::unsupported, false},
                                      std::pair{NotificationCenterState::paused, true},
                                      std::pair{NotificationCenterState::error, false},
                                      std::pair{NotificationCenterState::active, true}}) {
        centre->become(state);
        // The row comes and goes after the state change, not within it, so the check waits.
        EXPECT_TRUE(test_support::waitUntil([&, shown = shown] { return rowShown() == shown; })) << static_cast<int>(state);
    }

    // The choice only stores "ru". In this test no main instance carries that on to the scope, so
    // the language provider is set by hand below.
    choose(*row<DropdownSetting>(*page, "Language"), "Russian");
    EXPECT_EQ(screen.settings().box().get(store::Key(std::string("lang"))), store::Value(std::string("ru")));
    // The main window follows the stored language (AppInstance::followStoredLang).
    screen.scope().set(langProvider, std::string("ru"));
    ASSERT_TRUE(test_support::waitUntil([&] { return row<DropdownSetting>(*page, QStringLiteral("Язык")); }));
    // Looked up again under its Russian label, because the row found as "Language" is replaced.
    auto* language = row<DropdownSetting>(*page, QStringLiteral("Язык"));
    EXPECT_EQ(language->comboBox().currentText(), screen.scope().read(textsProvider).appSettingsLanguageRussian());
    // A separate wait, since the Russian row being there does not prove that the English one has
    // gone.
    ASSERT_TRUE(test_support::waitUntil([&] { return !row<DropdownSetting>(*page, "Language"); }))
        << "the English rows are gone";
}

// Here the language is not set by hand: the main instance follows the stored value, so one choice
// in the row has to reach the page, the window title and the tray.
TEST(CommonSettingsRows, TheLanguageRowSwitchesThePageTheWindowTitleAndTheTray) {
    test_support::DeploymentFile deployment;
    test_support::MainInstance main;
    // Fixes English as the starting language, whatever the machine uses, before the instance
    // begins to follow the stored one.
    main.instance->refreshLang("en");
    main.instance->followStoredLang();
    main.instance->setAuthData(test_support::MainInstance::user(false));
    QWidget window;
    // Declared before the scope, so the folder still exists while the scope that reads the
    // documents in it is alive.
    store::TempFolder documents;
    auto overrides = windowOverrides(*main.instance, window);
    overrides.push_back(sipConfigSourcesProvider.overrideWithValue(shippedDocumentsIn(documents.path())));
    platform::state::Scope scope(std::move(overrides));
    scope.read(initinalAccountConfigProvider);  // as the window's start loads it
    // Built last of all, so it is destroyed before the scope and the window it refers to.
    CorvalaMaterialTheme root(scope, nullptr, window);
    root.router()->go("/settings/common");
    // Navigation finishes later, and the page can be looked up only once the location has changed.
    ASSERT_TRUE(test_support::waitUntil([&] { return root.router()->location() == "/settings/common"; }));
    // A QPointer becomes null when its widget is deleted. That lets the test show that the
    // language change updates this page in place instead of building a new one.
    QPointer<CommonSettings> page = window.findChild<CommonSettings*>();
    ASSERT_FALSE(page.isNull());
    // Reads the menu anew on each call, so the same lambda serves before and after the change.
    const auto trayTexts = [&] {
        QStringList texts;
        for (const QAction* action : main.instance->tray().menu().actions()) texts << action->text();
        return texts;
    };
    ASSERT_TRUE(trayTexts().contains("Exit"));

    auto* language = row<DropdownSetting>(*page, "Language");
    ASSERT_NE(language, nullptr);
    choose(*language, "Russian");
    // Waits for the title only. The tray is checked right after without a wait, so its texts must
    // have changed by the time the title has.
    EXPECT_TRUE(test_support::waitUntil([&] { return main.window->title == QStringLiteral("Орванта НИМБО"); }));
    EXPECT_TRUE(trayTexts().contains(QStringLiteral("Выход"))) << trayTexts().join('|').toStdString();
    ASSERT_FALSE(page.isNull()) << "the page stays";
    EXPECT_TRUE(
        test_support::waitUntil([&] { return row<DropdownSetting>(*page, QStringLiteral("Язык")) != nullptr; }));
    // Searches the whole window, since the title belongs to the frame around the page and not to
    // the page itself.
    const auto titles = window.findChildren<QLabel*>();
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [](const QLabel* label) {
        return label->text() == QStringLiteral("Настройки приложения");
    })) << "the frame's title";
}

}  // namespace
}  // namespace corvala
