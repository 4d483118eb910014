/*
 * Builds the general, SIP and logging rows of one settings page from values read at build time.
 * Each editable row pairs a setting to display with a setter to call, so user input goes to the
 * settings object and the display follows the store. The read-only account fields are plain
 * snapshots, renewed only when the rows are built again. The log level part works across rows: the
 * selector changes the level, a watch rewrites the description, and scrollToBottom brings it into
 * view.
 */
#include "app/features/settings/screens/common_settings.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include "app/features/notifications/state/notification_center.h"
#include "app/features/settings/screens/boolean_setting.h"
#include "app/features/settings/screens/dropdown_setting.h"
#include "app/features/settings/screens/log_level_selector.h"
#include "app/features/settings/screens/records_path_chooser.h"
#include "app/features/settings/screens/setting_row_style.h"
#include "app/features/settings/screens/text_setting.h"
#include "app/session/account/domain.h"
#include "app/session/account/sign_in_flags.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/text_field.h"
#include "platform/state/bind.h"

namespace corvala::settings_pages {
namespace {

// In the other states the page leaves the system notification switch out altogether.
bool showsNotificationRow(NotificationCenterState state) {
    return state == NotificationCenterState::active || state == NotificationCenterState::paused;
}

QWidget* readOnlyField(const QString& label, const std::string& value) {
    auto* field = new styles::TextField(label);
    field->lineEdit().setText(QString::fromStdString(value));
    // Disabled, so the field takes neither input nor focus and needs no change handler.
    field->setEnabled(false);
    return field;
}

QString levelDescription(const l10n::CorvalaLocalizations& texts, int level) {
    switch (level) {
        case 1: return texts.loggingLevel1();
        case 2: return texts.loggingLevel2();
        case 3: return texts.loggingLevel3();
        case 4: return texts.loggingLevel4();
        case 5: return texts.loggingLevel5();
        // Covers 0 and any value outside 1 to 5, so a stored 7 is described as level 0.
        default: return texts.loggingLevel0();
    }
}

QLabel* centred(QLabel* label) {
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

}  // namespace

CommonSettings::CommonSettings(platform::state::Scope& scope, QWidget* parent)
    : RowsPage(scope, QStringLiteral("CommonSettings"), parent) {
    // addRows only reads the notification state, so this watch is what lets the notification
    // switch appear or vanish when the state changes.
    follow([](platform::state::Ref& ref) { ref.watch(notificationCenterControllerProvider); });
}

void CommonSettings::addRows(QVBoxLayout& column) {
    auto& scope = scope_;
    const auto texts = scope.read(textsProvider);
    // The setters below capture this by value, so they do not depend on the local after addRows
    // returns.
    const auto settings = scope.read(settingsProvider);
    const AppUser user = scope.read(userProvider);
    const Domain domain = scope.read(domainProvider);
    const QString secs = texts.secs();
    // toInt yields 0 for text that is no whole number, the empty string included, so such text
    // would reach a setter as 0.
    const auto number = [](const QString& text) { return text.toInt(); };

    auto* language = new DropdownSetting(
        scope, texts.appSettingsLanguage(),
        std::function<std::string(platform::state::Ref&)>([](platform::state::Ref& ref) {
            // Until a language has been chosen, the row shows the one in use. The argument of
            // value_or is evaluated in either case, so both providers are watched and a change of
            // either updates the row.
            return ref.watch(settingProvider(setting::lang)).value_or(ref.watch(langProvider));
        }),
        DropdownSetting::Items<std::string>{{"en", texts.appSettingsLanguageEnglish()},
                                            {"ru", texts.appSettingsLanguageRussian()}},
        std::function<void(const std::string&)>([settings](const std::string& lang) { settings->setLang(lang); }));
    // language is also the name by which this combo box can be found among the others, as the
    // drop-down rows share one class.
    language->comboBox().setObjectName(QStringLiteral("language"));
    column.addWidget(language);
    column.addWidget(new RecordsPathChooser(scope));
    column.addWidget(new BooleanSetting(
        scope, [settings](bool on) { settings->setAutoRecord(on); }, setting::autoRecord, texts.appSettingsAutoRec()));
    column.addWidget(new BooleanSetting(
        scope, [settings](bool on) { settings->setAutoLogin(on); }, setting::autoLogin, texts.autoRegistration()));
    // Tested once per build; the row is absent, not hidden, when the test fails.
    if (showsNotificationRow(scope.read(notificationCenterControllerProvider).state)) {
        column.addWidget(new BooleanSetting(
            scope, [settings](bool on) { settings->setSystemNotifications(on); }, setting::systemNotifications,
            texts.enableSystemNotifications()));
    }
    // The text shown at first comes from the getter at build time, while the setting passed last
    // names the stored value the row belongs to.
    column.addWidget(new TextSetting(
        scope, texts.appSettingsAwaySec(), secs, 5,
        [settings, number](const QString& text) { settings->setAwaySecs(number(text)); },
        QString::number(settings->awaySecs()), setting::awaySecs));
    // -1 means no automatic answer and 0 means answering at once, so 0 must not be treated as
    // "off". The other two values are delays in seconds.
    column.addWidget(new DropdownSetting(
        scope, texts.appSettingsAutoAnswer(), setting::autoAnswerSecs,
        DropdownSetting::Items<int>{{-1, texts.appSettingsAutoAnswerNone()},
                                    {0, texts.appSettingsAutoAnswerImm()},
                                    {5, texts.appSettingsAutoAnswer5()},
                                    {15, texts.appSettingsAutoAnswer15()}},
        std::function<void(const int&)>([settings](const int& secs) { settings->setAutoAnswerSecs(secs); })));

    // The fields under this heading down to the authorization name come from the signed-in account
    // and not from the settings, which is why they are read-only.
    column.addWidget(sectionHeading(texts.appSettingsSipSettings()));
    column.addWidget(readOnlyField(texts.loginDomain(), domain.domainName));
    column.addWidget(readOnlyField(texts.appSettingsSipProxy(), scope.read(currentSipProxyProvider)));
    column.addWidget(readOnlyField(texts.appSettingsDisplayName(), user.userDisplayName));
    // Joined from two records: user 101 in the domain office shows as 101@office, while the
    // authorization name below is the bare 101.
    column.addWidget(readOnlyField(texts.appSettingsRegisterName(), user.userName + "@" + domain.domainName));
    column.addWidget(readOnlyField(texts.appSettingsAuthName(), user.userName));
    // In each pair the first string is stored and the second is shown.
    column.addWidget(new DropdownSetting(
        scope, texts.appSettingsTransport(), setting::transport,
        DropdownSetting::Items<std::string>{{"UDP", QStringLiteral("UDP")}, {"TCP", QStringLiteral("TCP")}},
        std::function<void(const std::string&)>(
            [settings](const std::string& transport) { settings->setTransport(transport); })));
    // The only text row here that passes bounds, taken from the constants kept with the setting so
    // that the limits have a single source.
    column.addWidget(new TextSetting(
        scope, texts.appSettingsRegExpires(), secs, 4,
        [settings, number](const QString& text) { settings->setRegExpiresSec(number(text)); },
        QString::number(settings->regExpiresSec()), setting::regExpiresMin,
        TextSetting::Bounds{setting::shortestRegExpires, setting::longestRegExpires}));
    column.addWidget(new BooleanSetting(
        scope, [settings](bool on) { settings->setPresence(on); }, setting::presence, texts.appSettingsPresence()));
    // The stored words "udp" and "sip_options" are fixed and independent of the language; renaming
    // one would leave values already stored without a matching item.
    column.addWidget(new DropdownSetting(
        scope, texts.udpNatKeepaliveType(), setting::keepAliveType,
        DropdownSetting::Items<std::string>{{"udp", texts.UDP()}, {"sip_options", texts.sipOptions()}},
        std::function<void(const std::string&)>(
            [settings](const std::string& kind) { settings->setKeepAliveType(kind); })));
    column.addWidget(new TextSetting(
        scope, texts.kaKeepAliveInterval(), secs, 3,
        [settings, number](const QString& text) { settings->setKeepAliveInterval(number(text)); },
        QString::number(settings->keepAliveInterval()), setting::keepAliveInterval));
    column.addWidget(new BooleanSetting(
        scope, [settings](bool on) { settings->setJumpInviteTabs(on); }, setting::jumpInviteTabs,
        texts.jumpToNewOpenedCrmTabsAfterTheFirstOne()));

    column.addWidget(sectionHeading(texts.appSettingsLogLevel()));
    // The description is the last row and changes height with its text, so the selector is given a
    // way to bring it into view.
    column.addWidget(new LogLevelSelector(scope, [this] { scrollToBottom(); }));
    auto* header = centred(sectionHeading(texts.loggingHeader()));
    column.addWidget(header);
    // Starts empty; the watch below supplies the text.
    auto* description = centred(rowLabel({}));
    // Removes the row label's width limit, so the centred text can use the full width of the
    // column.
    description->setMaximumWidth(QWIDGETSIZE_MAX);
    description->setObjectName(QStringLiteral("logLevelDescription"));
    column.addWidget(description);
    // Tied to the label, which is replaced with each build. It depends on both the texts and the
    // level, so a change of language rewrites the description as well.
    platform::state::watch(description, scope, [description](platform::state::Ref& ref) {
        description->setText(levelDescription(ref.watch(textsProvider), ref.watch(settingProvider(setting::logLevel))));
    });
}

void CommonSettings::scrollToBottom() {
    // After the next frame, when the description has its new height.
    QTimer::singleShot(0, this, [this] {
        // Resizes the rows to their new height now, so that the scroll bar's range is up to date
        // when its maximum is read next. The test covers an area that holds no widget at that
        // moment.
        if (QWidget* rows = scrollArea().widget()) rows->adjustSize();
        scrollArea().verticalScrollBar()->setValue(scrollArea().verticalScrollBar()->maximum());
    });
}

}  // namespace corvala::settings_pages

#include "moc_common_settings.cpp"
