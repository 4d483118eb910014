// The audio page over a fake engine: the processing switches, the microphone
// sensitivity on the virtual clock and the RTP range with its text. The rows
// over the real core's devices are in screens_sip_tests.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "app/features/settings/screens/audio_settings.h"
#include "app/features/settings/screens/boolean_setting.h"
#include "app/features/settings/screens/dropdown_setting.h"
#include "app/features/settings/screens/micro_sense_field.h"
#include "app/features/settings/screens/range_slider.h"
#include "page_driving.h"
#include "page_rows.h"
#include "platform/overlays/alert_host.h"
#include "platform/virtual_scheduler.h"
#include "settings_page_fakes.h"
#include "tests/support/event_loop.h"
#include "tests/support/screen_fixture.h"

namespace corvala {
namespace {

using settings_pages::AudioSettings;
using settings_pages::BooleanSetting;
using settings_pages::DropdownSetting;
using settings_pages::MicroSenseField;
using settings_pages::RangeSlider;

// The constructor body mounts the page after all members exist, so each test starts with a page
// already on screen. No alert host is installed here; a test that expects alerts has to install
// one.
class AudioSettingsPage : public ::testing::Test {
protected:
    AudioSettingsPage() { screen.mount(page, {425, 900}); }

    // Finds the row of the given type that contains a label with exactly this text. The type
    // matters as well as the text, and a missing row throws, which fails the test with the label's
    // name instead of dereferencing null.
    template <typename Row>
    Row& row(const QString& label) {
        for (auto* candidate : page->findChildren<Row*>()) {
            for (auto* text : candidate->template findChildren<QLabel*>()) {
                if (text->text() == label) return *candidate;
            }
        }
        throw std::runtime_error("no row " + label.toStdString());
    }

    // Members are built in this order and depend on it: the virtual clock is in place before
    // anything can start a timer, the screen takes its overrides from the fakes, and the page
    // needs the screen's scope.
    platform::VirtualScheduler clock;
    platform::ScopedScheduler scheduled{clock};
    SettingsPageFakes fakes;
    test_support::ScreenFixture screen{test_support::SignedIn::user, "en", fakes.overrides()};
    AudioSettings* page = new AudioSettings(screen.scope());
};

TEST_F(AudioSettingsPage, DeviceRowsShowTheRecordAndProcessingSwitchesReachTheEngineOrTheStoreAlone) {
    EXPECT_EQ(row<DropdownSetting>("Capture device").comboBox().currentText(), "Default");
    EXPECT_EQ(row<DropdownSetting>("Playback device").comboBox().currentText(), "Null Headset");
    EXPECT_EQ(row<DropdownSetting>("Device for ringing").comboBox().count(), 3) << "the playback devices";
    EXPECT_EQ(row<DropdownSetting>("Video device").comboBox().currentIndex(), -1) << "no camera, no selection";

    struct Case {
        const char* label;
        bool before;
        const char* engineCall;  // null: stored only
        std::string_view key;
    };
    // The engine call carries the new value, the opposite of "before": comfort noise starts off,
    // so the click gives setCng(true), and PLC starts on, so it gives setPlc(false). The two rows
    // with null change only the store.
    const Case cases[] = {
        {"Auto volume", true, nullptr, "autoVolume"},
        {"Noise cancellation", true, nullptr, "noiseCancel"},
        {"Comfort noise generation", false, "setCng(true)", "noise"},
        {"Enable PLC (Packet Loss Concealment)", true, "setPlc(false)", "plc"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Drops earlier calls, so the exact comparison below sees only what this click caused.
        screen.calls.calls.clear();
        QCheckBox& box = row<BooleanSetting>(c.label).checkBox();
        EXPECT_EQ(box.isChecked(), c.before);
        box.click();
        // Read from the box by its key and not through a getter, which pins the stored key name as
        // well as the value.
        EXPECT_EQ(screen.settings().box().get(store::Key(std::string(c.key))), store::Value(!c.before));
        if (c.engineCall) {
            EXPECT_EQ(screen.calls.calls, std::vector<std::string>{c.engineCall});
        } else {
            EXPECT_TRUE(screen.calls.calls.empty());
        }
    }
}

TEST_F(AudioSettingsPage, ARefusedCaptureDeviceSaysSoAndEverythingKeepsThePreviousDevice) {
    // Has to be in place before the choice, because the refusal is reported through it.
    platform::overlays::AlertHost::install(*page->window());
    choose(row<DropdownSetting>("Capture device"), "Unplugged Microphone");
    const QStringList alerts = alertTexts(*page->window());
    EXPECT_TRUE(alerts.contains("Error settings capture device")) << alerts.join('|').toStdString();
    EXPECT_TRUE(alerts.contains("Device may not work correctly"));
    // The box returns to the old device only after a while. The row is looked up again on each
    // try, so the wait does not depend on one widget staying alive.
    EXPECT_TRUE(test_support::waitUntil(
        [&] { return row<DropdownSetting>("Capture device").comboBox().currentText() == "Default"; }));
    EXPECT_EQ(screen.scope().read(appDevicesProvider).captureDevice->name, "Default");
    // The refused device leaves no stored id, so the setting stays unset and does not name a
    // device that failed.
    EXPECT_FALSE(screen.settings().captureDeviceId());
}

TEST_F(AudioSettingsPage, SensitivityIsStoredAfterTheTypingWaitWithinOneToFive) {
    auto& field = *page->findChild<MicroSenseField*>();
    QLineEdit& edit = field.lineEdit();
    EXPECT_EQ(edit.text(), "3");
    int writes = 0;
    // Counts the notifications for this key, which lets the test tell one write from several even
    // when the value stays the same. The subscription must be kept for as long as the count is
    // used.
    auto watching = screen.settings().getListenable({"microSense"}, [&] { ++writes; });
    const auto type = [&](const char* keys) { QTest::keyClicks(&edit, keys); };
    const auto erase = [&] {
        edit.selectAll();
        QTest::keyClick(&edit, Qt::Key_Backspace);
    };

    erase();
    type("9");
    // Stops one millisecond short of the pause to show that nothing is written early; the next
    // millisecond completes it, and 9 is stored as 5.
    clock.advance(MicroSenseField::typingPause - std::chrono::milliseconds(1));
    EXPECT_EQ(writes, 0);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(screen.settings().microSense(), 5);
    EXPECT_EQ(edit.text(), "5");

    erase();
    // The lower limit works the same way: 0 becomes 1, and the field's own text is corrected too.
    type("0");
    clock.advance(MicroSenseField::typingPause);
    EXPECT_EQ(screen.settings().microSense(), 1);
    EXPECT_EQ(edit.text(), "1");

    writes = 0;
    erase();
    type("2");
    // The 2 and the 4 are typed half a pause apart. After another half pause and 100 ms the first
    // key's wait would be over, but the second key's is not, so a write here would mean that the
    // wait had not been restarted.
    clock.advance(MicroSenseField::typingPause / 2);
    type("4");
    clock.advance(MicroSenseField::typingPause / 2 + std::chrono::milliseconds(100));
    EXPECT_EQ(writes, 0) << "the second key restarted the wait";
    clock.advance(MicroSenseField::typingPause);
    EXPECT_EQ(writes, 1);
    EXPECT_EQ(screen.settings().microSense(), 5) << "24 held to 5";

    writes = 0;
    erase();
    // Waits well past the pause with an empty field, then presses an arrow: with no number to
    // start from, neither may write.
    clock.advance(2 * MicroSenseField::typingPause);
    field.upArrow().click();
    EXPECT_EQ(writes, 0) << "an empty field stores nothing, nor do its arrows";

    // The typed 5 is still waiting when the arrow is clicked. The arrow writes at once and, at the
    // upper limit, keeps 5.
    type("5");
    field.upArrow().click();
    EXPECT_EQ(writes, 1) << "at once";
    EXPECT_EQ(screen.settings().microSense(), 5);
    field.downArrow().click();
    EXPECT_EQ(screen.settings().microSense(), 4);
    // Two arrow clicks make two writes. A third one here would be the waiting 5 overwriting the 4.
    clock.advance(2 * MicroSenseField::typingPause);
    EXPECT_EQ(writes, 2) << "the arrow ended the typing wait";
}

TEST_F(AudioSettingsPage, EveryRangeEventWritesBothPortKeysAndTheTextFollowsAtOnce) {
    auto& slider = *page->findChild<RangeSlider*>();
    auto& text = *page->findChild<QLabel*>("rtpPortRangeText");
    Settings& settings = screen.settings();
    // Rebuilds the expected text from the stored values. The settings hold the start and the
    // length of the range, not its end: 40000 and 20000 read as "From 40000 to 60000".
    const auto shown = [&] {
        return QStringLiteral("From %1 to %2").arg(settings.rtpStartPortRange()).arg(settings.rtpStartPortRange() +
                                                                                     settings.rtpPortRage());
    };
    EXPECT_EQ(text.text(), shown()) << "the account document's ports";
    // Only the number of entries matters, so the strings are empty. One slider event is expected
    // to add two, one for each key.
    std::vector<std::string> written;
    auto watching = settings.getListenable({"rtpStartPortRange", "rtpPortRage"}, [&] { written.emplace_back(); });

    mouse(slider, QEvent::MouseButtonPress, slider.pointOf(50000));
    EXPECT_EQ(std::pair(slider.start(), slider.end()), std::pair(40000, 60000)) << "a tap selects its interval";
    EXPECT_EQ(written.size(), 2u);
    mouse(slider, QEvent::MouseButtonRelease, slider.pointOf(50000));

    // Pressing on 60000 takes hold of the range's end, so the moves below shift the end while the
    // start stays at 40000.
    mouse(slider, QEvent::MouseButtonPress, slider.pointOf(60000));
    // The targets run down past the start. The last one, 30000, lies below 40000, so the end is
    // held there and the length becomes 0.
    for (int target : {55000, 50000, 45000, 30000}) {
        written.clear();
        mouse(slider, QEvent::MouseMove, slider.pointOf(target));
        // Both keys are written on each move although the start does not change.
        EXPECT_EQ(written.size(), 2u) << target;
        EXPECT_EQ(settings.rtpStartPortRange(), 40000);
        // Compared with the slider's own end and not with the target, because a pixel cannot hit
        // each port exactly. The next check pins the step: the end is always a multiple of 50.
        EXPECT_EQ(settings.rtpPortRage(), slider.end() - 40000);
        EXPECT_EQ(slider.end() % 50, 0);
        EXPECT_EQ(text.text(), shown());
    }
    mouse(slider, QEvent::MouseButtonRelease, slider.pointOf(30000));
    EXPECT_EQ(settings.rtpPortRage(), 0) << "the end stops at the start";
}

}  // namespace
}  // namespace corvala
