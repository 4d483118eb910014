// The audio and codecs pages over the real core on its null sound card: the
// devices, the RTP ports and the codec order as a call to sipp shows them.
#include <QComboBox>
#include <QLabel>
#include <map>
#include <regex>
#include <sstream>

#include "app/features/settings/screens/audio_settings.h"
#include "app/features/settings/screens/codec_order.h"
#include "app/features/settings/screens/codecs_page.h"
#include "app/features/settings/screens/draggable_codecs.h"
#include "app/features/settings/screens/dropdown_setting.h"
#include "app/features/settings/screens/range_slider.h"
#include "app/services/devices/app_devices.h"
#include "platform/state/bind.h"
#include "telvox/pjproject_binds/endpoint.h"
#include "tests/app/features/settings/screens/page_driving.h"
#include "tests/app/shell/sip/sip_screen_fixture.h"

namespace corvala {
namespace {

using settings_pages::DropdownSetting;
using test_support::waitUntil;

// The first INVITE sipp received: its m=audio port and the codec names it
// offers, in order, without telephone-event and CN.
struct AudioOffer {
    // A port still 0 after parsing means no audio line was found.
    int port = 0;
    std::vector<QString> codecs;
};

// The search starts at the first INVITE, or at the beginning of the trace when there is none.
// Without a matching audio line the result keeps port 0 and an empty codec list, which the
// callers' own expectations then reject.
AudioOffer offerIn(const std::string& trace) {
    AudioOffer offer;
    const auto invite = trace.find("INVITE sip:");
    std::smatch media;
    const std::string rest = trace.substr(invite == std::string::npos ? 0 : invite);
    if (!std::regex_search(rest, media, std::regex(R"(m=audio (\d+) RTP/AVP([ \d]*))"))) return offer;
    offer.port = std::stoi(media[1]);
    // The payload numbers are read in the order of the m=audio line, so the codecs keep the
    // caller's order of preference.
    std::istringstream payloads(media[2]);
    // Static payload types need no rtpmap line.
    const std::map<int, QString> fixed = {{0, "PCMU"}, {3, "GSM"}, {8, "PCMA"}, {9, "G722"}, {18, "G729"}};
    for (int payload; payloads >> payload;) {
        std::smatch map;
        // The space after the number keeps payload 8 from matching a line for 80. The captured
        // name stops at the slash: "a=rtpmap:9 G722/8000" gives "G722".
        const std::regex rtpmap("a=rtpmap:" + std::to_string(payload) + R"( ([^/\r\n]+)/)");
        QString name;
        if (std::regex_search(rest, map, rtpmap)) {
            name = QString::fromStdString(map[1]).toUpper();
        } else if (fixed.contains(payload)) {
            name = fixed.at(payload);
        } else {
            // A number with neither an rtpmap line nor a fixed meaning cannot be named, so it is
            // left out of the list.
            continue;
        }
        // The rtpmap names were upper-cased above, so this comparison works however the offer
        // spells them.
        if (name != "TELEPHONE-EVENT" && name != "CN") offer.codecs.push_back(name);
    }
    return offer;
}

class SettingsPagesThroughSipp : public SipScreenFixture {
protected:
    // Matches on the first label found inside the dropdown row, so a row's caption has to be its
    // first QLabel.
    DropdownSetting& row(QWidget& page, const QString& label) {
        for (auto* candidate : page.findChildren<DropdownSetting*>()) {
            if (candidate->findChild<QLabel*>()->text() == label) return *candidate;
        }
        // There is no reference to return for a missing row, so the exception ends the test and
        // names the label.
        throw std::runtime_error("no row " + label.toStdString());
    }
    void choose(DropdownSetting& dropdown, const QString& item) {
        const int index = dropdown.comboBox().findText(item);
        ASSERT_GE(index, 0) << item.toStdString();
        dropdown.comboBox().setCurrentIndex(index);
        // QComboBox sends activated for a user's choice but not for setCurrentIndex, so the signal
        // is raised by hand to stand in for a click on the item.
        emit dropdown.comboBox().activated(index);
    }
    // Asks the engine's device manager rather than the page. The test passes -1 for the capture
    // device and -2 for the playback device.
    std::string engineDevice(int index) {
        return AudioDevice(index, window->controller().endpoint().audDevManager()).name;
    }
    // Calls 102 (sipp), hangs up once answered; what the far end was offered.
    AudioOffer callAndHangUp() {
        auto [party, id] = answeredBy102("uas_answer");
        if (id) scope().read(callControlPortProvider)->hangupCall(*id);
        EXPECT_TRUE(party->passed()) << party->output();
        // The trace is read after the scenario has finished, so it covers the whole call.
        return offerIn(party->messages());
    }
};

TEST_F(SettingsPagesThroughSipp, AudioSettingsDevicesAndPortsReachTheCore) {
    scope().notifier(appDevicesProvider)->update();
    auto* page = new settings_pages::AudioSettings(scope());
    mount(page, {425, 900});
    QComboBox& capture = row(*page, "Capture device").comboBox();
    ASSERT_EQ(capture.count(), 3);
    EXPECT_EQ(capture.itemText(0), "Default");
    EXPECT_EQ(capture.currentText(), "Default");

    choose(row(*page, "Capture device"), "Null Microphone");
    EXPECT_EQ(engineDevice(-1), "Null Microphone");
    // The stored id is the device name followed by a comma and "Null", while the dropdown and the
    // engine give the name alone.
    EXPECT_EQ(scope().read(settingsProvider)->captureDeviceId(), "Null Microphone,Null");
    // The row is looked up again on each poll, so the check does not depend on the page keeping
    // the same dropdown widget.
    ASSERT_TRUE(waitUntil([&] { return row(*page, "Capture device").comboBox().currentText() == "Null Microphone"; }));
    choose(row(*page, "Playback device"), "Null Speaker");
    EXPECT_EQ(engineDevice(-2), "Null Speaker");
    choose(row(*page, "Device for ringing"), "Null Headset");
    EXPECT_EQ(scope().read(settingsProvider)->ringingDeviceId(), "Null Headset,Null");

    // The subscription is made by ref.watch inside the callback, so the callback's first run
    // already counts as 1. A later change of the registration status would raise it to 2.
    int registrationResults = 0;
    platform::state::watch(page, scope(), [&](platform::state::Ref& ref) {
        ref.watch(sipRegStatusProvider);
        ++registrationResults;
    });
    auto& slider = *page->findChild<settings_pages::RangeSlider*>();
    mouse(slider, QEvent::MouseButtonPress, slider.pointOf(50000));
    mouse(slider, QEvent::MouseButtonRelease, slider.pointOf(50000));
    // The second gesture drags from 60000 down to 40300, and the start port is then expected at
    // 40000, so the released value lands on a whole thousand.
    mouse(slider, QEvent::MouseButtonPress, slider.pointOf(60000));
    mouse(slider, QEvent::MouseMove, slider.pointOf(40300));
    mouse(slider, QEvent::MouseButtonRelease, slider.pointOf(40300));
    const Settings& settings = *scope().read(settingsProvider);
    ASSERT_EQ(settings.rtpStartPortRange(), 40000);
    // The upper bound is the start port plus the stored range. The two checks below need that
    // range to lie between 1 and 999.
    const int last = 40000 + settings.rtpPortRage();
    ASSERT_GT(last, 40000);
    ASSERT_LT(last, 41000);

    const AudioOffer offer = callAndHangUp();
    // Also fails for the port 0 that offerIn returns when it finds no audio line.
    EXPECT_GE(offer.port, 40000);
    EXPECT_LE(offer.port, last);
    EXPECT_EQ(registrationResults, 1) << "no REGISTER after the port change";
}

TEST_F(SettingsPagesThroughSipp, CodecsPageOrderIsTheOrderOfTheNextOffer) {
    auto* page = new settings_pages::Codecs(scope());
    mount(page, {425, 700});
    auto& list = page->list();
    const auto namesShown = [&] {
        std::vector<QString> names;
        for (auto* row : list.rows()) names.push_back(row->findChildren<QLabel*>().at(0)->text());
        return names;
    };
    const auto before = namesShown();
    // The drag below takes the row at index 2, so fewer than three codecs must stop the test here.
    ASSERT_GE(before.size(), 3u);
    EXPECT_EQ(before.front(), "PCMA");

    // A copy of the row list from before the drag; the wait below ends once the page's list
    // differs from it.
    const auto rows = list.rows();
    dragCodec(list, 2, 0);
    ASSERT_TRUE(waitUntil([&] { return list.rows() != rows; }));
    auto after = namesShown();
    EXPECT_EQ(after.front(), before[2]);
    // Compares the full list, not just the moved codec. The page's labels must be upper case to
    // match, because offerIn upper-cases the rtpmap names.
    EXPECT_EQ(callAndHangUp().codecs, after);
}

}  // namespace
}  // namespace corvala
