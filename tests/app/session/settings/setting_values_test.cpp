// Every setting of the table is a handle that a widget follows with
// state::watch alone, whoever writes the box.
#include <gtest/gtest.h>

#include <QLabel>
#include <functional>
#include <memory>
#include <optional>

#include "app/session/settings/setting_values.h"
#include "platform/state/bind.h"
#include "platform/state/scope.h"
#include "settings_fixture.h"
#include "tests/support/error_log.h"
#include "tests/support/watching_label.h"

using namespace test_support;

namespace corvala {
namespace {

namespace state = platform::state;

QString text(int value) { return QString::number(value); }
QString text(bool value) { return value ? "true" : "false"; }
QString text(const std::string& value) { return QString::fromStdString(value); }
// An empty optional shows as "none". The overload for std::string has to be declared above, as
// this one hands the value on to it.
QString text(const OptionalText& value) { return value ? text(*value) : "none"; }

// Turns a setting into a build function for WatchingLabel. The setting is captured by reference,
// so it has to outlive the returned function; the entries of the setting table do, a temporary
// would not.
template <typename T>
std::function<QString(state::Ref&)> shown(const Setting<T>& setting) {
    return [&setting](state::Ref& ref) { return text(ref.watch(settingProvider(setting))); };
}

class SettingValuesTest : public SettingsFixture {
protected:
    // The main window's scope, whose Settings is the fixture's.
    state::Scope& scope() {
        // Built on first use, and settings() is called only when the provider is, so a test can
        // still fill the box beforehand.
        if (!scope_) {
            // The pointer has an empty owner and merely points at the fixture's Settings.
            // Releasing it deletes nothing, so the object is not destroyed twice.
            scope_.emplace(std::vector{settingsProvider.overrideWith(
                [this](state::Ref&) { return std::shared_ptr<Settings>(std::shared_ptr<Settings>(), &settings()); })});
        }
        return *scope_;
    }

    // As a member of the derived class it is destroyed before the base fixture's Settings, to
    // which its provider points without owning it.
    std::optional<state::Scope> scope_;
};

TEST_F(SettingValuesTest, AWidgetFollowsASettingOfEachKindOncePerChange) {
    struct Case {
        const char* name;
        std::function<QString(state::Ref&)> show;
        std::function<void(Settings&)> write;
        QString before;
        QString after;
    };
    const Case cases[] = {
        {"a flag", shown(setting::plc), [](Settings& s) { s.setPlc(false); }, "true", "false"},
        {"a number", shown(setting::awaySecs), [](Settings& s) { s.setAwaySecs(60); }, "320", "60"},
        {"a text", shown(setting::keepAliveType), [](Settings& s) { s.setKeepAliveType("sip_options"); }, "udp",
         "sip_options"},
        {"a text or none", shown(setting::lang), [](Settings& s) { s.setLang("ru"); }, "none", "ru"},
        {"a device", shown(setting::captureDeviceId), [](Settings& s) { s.setCaptureDeviceId("Mic,alsa"); }, "none",
         "Mic,alsa"},
        {"a default from the engine", shown(setting::recordsPath),
         [](Settings& s) { s.setRecordsPath("/home/ivan/records"); }, "/engine/records", "/home/ivan/records"},
        {"a default from the account document", shown(setting::regExpiresMin),
         [](Settings& s) { s.setRegExpiresSec(600); }, "300", "600"},
    };
    // The cases share one box and one Settings, which works because each writes a setting that no
    // other case reads.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WatchingLabel shownValue(scope(), c.show);
        EXPECT_EQ(shownValue.label.text(), c.before);
        c.write(settings());
        EXPECT_EQ(shownValue.label.text(), c.after);
        // The count is taken after the first write, so an equal second write must leave it as it
        // is.
        const int builds = shownValue.builds;
        c.write(settings());
        EXPECT_EQ(shownValue.builds, builds) << "writing the same value again rebuilds nothing";
    }
}

TEST_F(SettingValuesTest, OnlyItsOwnKeyCountsARemovalToo) {
    WatchingLabel device(scope(), shown(setting::videoDeviceId));
    // Another key, written straight to the box: it must not rebuild the label.
    box().put("playbackDeviceId", "Speakers,alsa");
    settings().setVideoDeviceId("Camera,v4l2");
    EXPECT_EQ(device.label.text(), "Camera,v4l2");
    settings().setVideoDeviceId(std::nullopt);
    EXPECT_EQ(device.label.text(), "none");
    // One build at the start, one for the new device and one for its removal, which falls back to
    // "none".
    EXPECT_EQ(device.builds, 3);
}

TEST_F(SettingValuesTest, AValueOfTheWrongKindIsTheHandlesErrorUntilRewritten) {
    WatchingLabel noise(scope(), shown(setting::noise));
    // Made before the bad write, so that it catches the error the label's rebuild reports. The
    // write itself does not throw.
    ErrorLog errors;
    box().put("noise", "loud");
    ASSERT_EQ(errors.messages.size(), 1u);
    EXPECT_NE(errors.messages[0].find("the setting \"noise\" holds text, not true or false"), std::string::npos);
    // Reading the handle throws the error, where the label only had it logged.
    EXPECT_THROW(scope().read(settingProvider(setting::noise)), SettingsError);

    // A value of the right kind is enough to recover: the same label follows again without being
    // made anew.
    box().put("noise", true);
    EXPECT_EQ(noise.label.text(), "true");
}

TEST_F(SettingValuesTest, ADerivedValueCanDependOnSettings) {
    const auto portsEnd = state::derived([](state::Ref& ref) {
        const int first = ref.watch(settingProvider(setting::rtpStartPortRange));
        return first + ref.watch(settingProvider(setting::rtpPortRage));
    });
    std::vector<int> seen;
    // The listener hears changes, not the value at the start, so the 11000 read below is missing
    // from the list.
    auto subscription = scope().listen(portsEnd, [&](const int& next) { seen.push_back(next); });
    EXPECT_EQ(scope().read(portsEnd), 11000);
    settings().setRtpStartPortRange(20000);
    settings().setRtpPortRage(500);
    // The account document gives 10000 and 1000. The new start makes 20000 + 1000 = 21000, then
    // the new range makes 20000 + 500 = 20500, one notice per write.
    EXPECT_EQ(seen, (std::vector<int>{21000, 20500}));
}

}  // namespace
}  // namespace corvala
