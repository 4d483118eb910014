// The devices over the real SIP core on its null sound card (a headset, a
// microphone and a speaker; the engine's only camera is its still picture),
// with sipp as the far end of a call.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "app/services/devices/app_devices.h"
#include "telvox/library_context.h"
#include "telvox/pjproject_binds/endpoint.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"
#include "tests/support/sipp.h"

namespace corvala {
namespace {

using testing::ElementsAre;
using test_support::waitUntil;

// Runs the devices notifier against the real engine, first for listing and restoring, then for
// switching the speaker during a call. `start()` has to finish before the devices are listed,
// since the notifier works on the engine it brings up. Results are checked both in the notifier's
// state and in what the engine itself reports.
std::vector<std::string> textsOf(const std::vector<AudioDevice>& devices) {
    std::vector<std::string> texts;
    for (const auto& device : devices) texts.push_back(device.toString());
    return texts;
}

class DevicesSessionTest : public ::testing::Test {
protected:
    // Runs once, before the first fixture is built and so before any window exists.
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    // The window must go before the library is closed. Members are destroyed only after this body,
    // so without the reset the controller would outlive the library it uses.
    ~DevicesSessionTest() override {
        window.reset();
        telvox::LibraryContext::close();
    }

    // Blocks until the controller's start task is done.
    void start() { test_support::awaitTask(window->controller().initSipCore()); }
    platform::state::Scope& scope() { return *window->scope; }
    AppDevicesNotifier& devices() { return *scope().notifier(appDevicesProvider); }
    const AppDevices& state() { return devices().state(); }
    void store(const char* key, const char* text) { window->boxes->settings().put(key, store::Value(std::string(text))); }
    // What the engine uses now for capture (-1) or playback (-2).
    std::string engineDefault(int index) {
        return AudioDevice(index, window->controller().endpoint().audDevManager()).name;
    }

    store::TempFolder documents;
    // Optional so that the destructor can drop it early. It is declared after `documents`, whose
    // folder it is built from.
    std::optional<ControllerWindow> window{std::in_place, shippedDocumentsIn(documents.path())};
};

TEST_F(DevicesSessionTest, ListsTheSoundCardsAndRestoresTheStoredChoicesTheEngineHas) {
    store("captureDeviceId", "Null Microphone,Null");
    store("playbackDeviceId", "Null Speaker,Null");
    store("ringingDeviceId", "USB Headset,ALSA");
    start();
    devices().update();
    EXPECT_THAT(textsOf(state().audioCaptureDevices),
                ElementsAre("Default,Null", "Null Headset,Null", "Null Microphone,Null"));
    EXPECT_THAT(textsOf(state().audioPlaybackDevices),
                ElementsAre("Default,Null", "Null Headset,Null", "Null Speaker,Null"));
    EXPECT_TRUE(state().videoDevices.empty()) << "the still picture is no camera";
    EXPECT_FALSE(state().videoDevice);
    const AppDevices defaults = state();

    devices().databasePreload();
    EXPECT_EQ(state().captureDevice->toString(), "Null Microphone,Null");
    EXPECT_EQ(state().playbackDevice->toString(), "Null Speaker,Null");
    EXPECT_EQ(state().ringingDevice, defaults.ringingDevice);
    // The restored choices have reached the engine as well, not just the notifier's state.
    EXPECT_EQ(engineDefault(-1), "Null Microphone");
    EXPECT_EQ(engineDefault(-2), "Null Speaker");
    EXPECT_THAT(window->log.lines, testing::Contains("[E] AppDevicesNotifier: error loading ringing device device "
                                                     "USB Headset,ALSA, default will be used"));
}

TEST_F(DevicesSessionTest, SwitchingThePlaybackDeviceInACallKeepsTheCallAndItsAudio) {
    test_support::RtpSink media;
    // The far end is given the sink's port, so the app's audio arrives where the test can count
    // it.
    test_support::Sipp farEnd(test_support::Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
    start();
    devices().update();
    const auto& books = window->books();
    window->controller().makeCall("sip:102@127.0.0.1:" + std::to_string(farEnd.port()));
    ASSERT_TRUE(waitUntil([&] {
        return !books.changes.empty() && books.changes.back().state == telvox::PjsipInvState::pjsipInvStateConfirmed;
    }));
    const int call = books.changes.back().id;
    // Audio must be flowing before the first switch, or a later silence would prove nothing about
    // switching.
    ASSERT_TRUE(media.waitFor([](const auto& heard) { return heard.audioPackets > 0; }));

    // A copy, because each choice in the loop changes the notifier's state.
    const AppDevices listed = state();
    for (const AudioDevice& device : listed.audioPlaybackDevices) {
        SCOPED_TRACE(device.toString());
        ASSERT_TRUE(devices().updatePlaybackDevice(device));
        const int sent = media.heard().audioPackets;
        // Counted from after the switch, and more than 25 further packets are needed: from 100,
        // the wait ends at 126. A few packets already on their way are not enough.
        EXPECT_TRUE(media.waitFor([&](const auto& heard) { return heard.audioPackets > sent + 25; }));
    }
    // The speaker is the last entry of the list, so the engine is left on it.
    EXPECT_EQ(engineDefault(-2), "Null Speaker");
    // The last recorded change is still this call's confirmation, so no switch ended the call or
    // started another.
    EXPECT_EQ(books.changes.back().id, call);
    EXPECT_EQ(books.changes.back().state, telvox::PjsipInvState::pjsipInvStateConfirmed) << "the call is still up";

    window->controller().hangupCall(call);
    EXPECT_TRUE(farEnd.passed()) << farEnd.output();
}

}  // namespace
}  // namespace corvala
