// The common settings page: each row reaches the setting it names, and the
// page follows the language and the notification centre in place.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "app/instance/instance_handles.h"
#include "app/messaging/notification_center.h"
#include "app/pages/settings/boolean_setting.h"
#include "app/pages/settings/common_settings.h"
#include "app/pages/settings/dropdown_setting.h"
#include "app/pages/settings/text_setting.h"
#include "app/styles/text_field.h"
#include "platform/virtual_scheduler.h"
#include "support/event_loop.h"
#include "support/screen_fixture.h"

namespace corvala {
namespace {

using settings_pages::BooleanSetting;
using settings_pages::CommonSettings;
using settings_pages::DropdownSetting;
using settings_pages::TextSetting;

// The row of the page whose label reads `label`.
template <typename Row>
Row* row(QWidget& page, const QString& label) {
    for (auto* candidate : page.findChildren<Row*>()) {
        for (auto* text : candidate->template findChildren<QLabel*>()) {
            if (text->text() == label) return candidate;
        }
    }
    return nullptr;
}

void choose(DropdownSetting& dropdown, const QString& item) {
    const int index = dropdown.comboBox().findText(item);
    ASSERT_GE(index, 0) << item.toStdString();
    dropdown.comboBox().setCurrentIndex(index);
    emit dropdown.comboBox().activated(index);
}

void type(TextSetting& text, const QString& value, QWidget& elsewhere) {
    text.field().lineEdit().setFocus();
    ASSERT_TRUE(testsupport::waitUntil([&] { return text.field().lineEdit().hasFocus(); }));
    text.field().lineEdit().setText(value);
    elsewhere.setFocus();
    ASSERT_TRUE(testsupport::waitUntil([&] { return !text.field().lineEdit().hasFocus(); }));
}

// A notification centre whose state the test sets.
class SettableCentre : public NotificationCenterNotifier {
public:
    using NotificationCenterNotifier::NotificationCenterNotifier;
    void become(NotificationCenterState next) { setState({next}); }
};

bool called(const test::CallLog& log, const std::string& call) {
    return std::find(log.calls.begin(), log.calls.end(), call) != log.calls.end();
}

TEST(CommonSettingsRows, EachRowReachesItsSetting) {
    platform::VirtualScheduler clock;
    platform::ScopedScheduler scheduled(clock);
    test::ScreenFixture screen;
    auto* page = new CommonSettings(screen.scope());
    screen.mount(page, {425, 800});
    Settings& settings = screen.settings();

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

    screen.calls.calls.clear();
    choose(*row<DropdownSetting>(*page, "Transport"), "TCP");
    EXPECT_TRUE(called(screen.calls, "showWaitOverlay(Changing transport, please wait)"));
    clock.advance(3 * Settings::transportStepPause);
    EXPECT_EQ(settings.transport(), "TCP");
    EXPECT_TRUE(called(screen.calls, "setRegistration(false)"));
    EXPECT_EQ(screen.calls.calls.back(), "closeWaitOverlay");
}

TEST(CommonSettingsRows, ThePageFollowsTheLanguageAndTheNotificationCentreInPlace) {
    test::ScreenFixture screen(test::SignedIn::user, "en",
                               {notificationCenterControllerProvider.overrideWith(
                                   [](platform::state::Ref& ref) { return std::make_shared<SettableCentre>(ref); })});
    auto* page = new CommonSettings(screen.scope());
    screen.mount(page, {425, 800});
    const QString notifications = QStringLiteral("Enable system notifications");
    auto centre =
        std::static_pointer_cast<SettableCentre>(screen.scope().notifier(notificationCenterControllerProvider));
    const auto rowShown = [&] { return row<BooleanSetting>(*page, notifications) != nullptr; };
    for (const auto& [state, shown] : {std::pair{NotificationCenterState::unsupported, false},
                                      std::pair{NotificationCenterState::paused, true},
                                      std::pair{NotificationCenterState::error, false},
                                      std::pair{NotificationCenterState::active, true}}) {
        centre->become(state);
        EXPECT_TRUE(testsupport::waitUntil([&] { return rowShown() == shown; })) << static_cast<int>(state);
    }

    choose(*row<DropdownSetting>(*page, "Language"), "Russian");
    EXPECT_EQ(screen.settings().box().get(store::Key(std::string("lang"))), store::Value(std::string("ru")));
    // The main window follows the stored language (AppInstance::followStoredLang).
    screen.scope().set(langProvider, std::string("ru"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return row<DropdownSetting>(*page, QStringLiteral("Язык")); }));
    auto* language = row<DropdownSetting>(*page, QStringLiteral("Язык"));
    EXPECT_EQ(language->comboBox().currentText(), screen.scope().read(textsProvider).appSettingsLanguageRussian());
    ASSERT_TRUE(testsupport::waitUntil([&] { return !row<DropdownSetting>(*page, "Language"); }))
        << "the English rows are gone";
}

}  // namespace
}  // namespace corvala
