// The device lists, choices and stored choices over the fake SIP core, whose
// device managers the test sets up (fake_device_managers.h).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/core/exceptions/app_exceptions.h"
#include "app/services/devices/app_devices.h"
#include "app/services/devices/volumes.h"
#include "fake_device_managers.h"
#include "tests/app/services/sip/fake_core_fixture.h"

namespace corvala {
namespace {

using testing::ElementsAre;
using testing::ElementsAreArray;
using AudioInfo = telvox_core::AudioDevInfo;
using VideoInfo = telvox_core::VideoDevInfo;

// Checks what the devices notifier lists, selects, stores and passes to the engine. Each test
// fills the shared fake managers or the settings box, calls the notifier, then compares its state
// with the recorded engine calls, the settings and the log. A changed set of fake devices takes
// effect with the next `update()`, so the tests that need lists call it first. Stored choices come
// in separately through `databasePreload()`, which selects what it can find and otherwise leaves
// the selection alone.
template <typename Kind>
std::vector<std::string> namesOf(const std::vector<Kind>& devices) {
    std::vector<std::string> names;
    for (const auto& device : devices) names.push_back(device.name);
    return names;
}

class AppDevicesTest : public FakeCoreFixture {
protected:
    // The fake managers are installed before this runs, because member initialisers come before
    // the constructor body. `start()` therefore already finds them in place.
    AppDevicesTest() { start(); }

    AppDevicesNotifier& devices() { return *scope().notifier(appDevicesProvider); }
    // Gives a reference to the notifier's state. Tests that compare before and after a choice take
    // a copy first.
    const AppDevices& state() { return devices().state(); }
    Settings& settings() { return *scope().read(settingsProvider); }
    // Writes straight to the settings box, past `Settings` and the notifier, so a test can plant a
    // text that no choice would have produced.
    void store(const char* key, const char* text) { window.boxes->settings().put(key, store::Value(std::string(text))); }
    // Filters everything the window has logged so far, in order. Lines of earlier updates in the
    // same test are included, so counts and exact lists cover the whole test.
    std::vector<std::string> logged(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const auto& line : window.log.lines) {
            if (line.starts_with(prefix)) lines.push_back(line);
        }
        return lines;
    }
    // Calls that would change the engine's devices or the account.
    static std::size_t engineChanges() {
        // Adds up the recorded calls of all four functions. A call that the engine refuses counts
        // too, so zero means that the engine was not even asked.
        std::size_t count = 0;
        for (const char* member : {"AudDevManager_setAsCapture__Int", "AudDevManager_setAsPlayback__Int",
                                   "Endpoint_setRingingDev__Int", "Account_modifyConfig__String"}) {
            count += fake::calls(symbolOf(member)).size();
        }
        return count;
    }

    // Shared with the installed fake: what a test assigns here is what the next listing reads.
    std::shared_ptr<FakeDeviceManagers> managers = FakeDeviceManagers::install();
};

// One listing: what the managers report, then the names expected in each list, in order. An empty
// expected list means that there is no `Default` entry either.
struct ListingCase {
    const char* name;
    std::vector<AudioInfo> audio;
    std::vector<VideoInfo> video;
    std::vector<std::string> capture;
    std::vector<std::string> playback;
    std::vector<std::string> cameras;
};

TEST_F(AppDevicesTest, UpdateListsRealDevicesBehindTheSelectedDefaultsAndTouchesNeitherEngineNorSettings) {
    // In the first row the WMME entry is dropped in spite of its two outputs, and `default`, with
    // no inputs or outputs, lands in neither audio list. Of the five video entries only the V4L2
    // camera stays. In the second row nothing is left, so no `Default` is put in front.
    const ListingCase cases[] = {
        {"devices of every kind",
         {{"Headset", "headset", 2, 2, "ALSA", 0},
          {"Microphone", "", 1, 0, "ALSA", 1},
          {"Primary WaveOut Driver", "", 0, 2, "WMME", 2},
          {"HDMI", "", 0, 1, "ALSA", 3},
          {"default", "", 0, 0, "ALSA", 4}},
         {{"Static picture", "StaticImage", 0},
          {"Mire (synthetic moving picture)", "Mire", 1},
          {"Desktop", "X11", 2},
          {"ColorBar", "Test", 3},
          {"USB Camera", "V4L2", 4}},
         {"Default", "Headset", "Microphone"},
         {"Default", "Headset", "HDMI"},
         {"Default", "USB Camera"}},
        {"only wave devices and synthetic cameras",
         {{"WAVE Mapper", "", 2, 2, "WMME", 0}, {"SB wave", "", 1, 1, "WMME", 1}},
         {{"Static picture", "StaticImage", 0}},
         {},
         {},
         {}},
    };
    // Both rows run on the same notifier, so the second also shows that a new listing replaces the
    // old lists and clears selections that no longer have a device.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        managers->audio = c.audio;
        managers->video = c.video;
        devices().update();

        EXPECT_EQ(namesOf(state().audioCaptureDevices), c.capture);
        EXPECT_EQ(namesOf(state().audioPlaybackDevices), c.playback);
        EXPECT_EQ(namesOf(state().videoDevices), c.cameras);
        // The expected selection is the head of the list, which is `Default` in the first row, or
        // none when the list is empty.
        const auto firstOr = [](const auto& list) { return list.empty() ? std::nullopt : std::optional(list.front()); };
        EXPECT_EQ(state().captureDevice, firstOr(state().audioCaptureDevices));
        EXPECT_EQ(state().playbackDevice, firstOr(state().audioPlaybackDevices));
        EXPECT_EQ(state().ringingDevice, firstOr(state().audioPlaybackDevices));
        EXPECT_EQ(state().videoDevice, firstOr(state().videoDevices));
    }
    EXPECT_EQ(engineChanges(), 0u);
    // A listing selects defaults without storing them; otherwise it would overwrite what the user
    // chose earlier.
    for (const auto* key : {"captureDeviceId", "playbackDeviceId", "ringingDeviceId", "videoDeviceId"}) {
        EXPECT_TRUE(window.boxes->settings().get(key).isNull()) << key;
    }
    // The WMME entries of both rows are absent here, while `default` is logged although no list
    // takes it: the log covers what passes the driver filter, before inputs and outputs are looked
    // at.
    EXPECT_THAT(logged("[E] Found audio device: "),
                ElementsAre("[E] Found audio device: Headset [ID 0]: DRIVER ALSA, INPUT COUNT 2, OUTPUT COUNT 2",
                            "[E] Found audio device: Microphone [ID 1]: DRIVER ALSA, INPUT COUNT 1, OUTPUT COUNT 0",
                            "[E] Found audio device: HDMI [ID 3]: DRIVER ALSA, INPUT COUNT 0, OUTPUT COUNT 1",
                            "[E] Found audio device: default [ID 4]: DRIVER ALSA, INPUT COUNT 0, OUTPUT COUNT 0"));
}

// Without a sound card calls connect without sound: the user is told once.
TEST_F(AppDevicesTest, TheFirstListingWithoutAMicrophoneOrASpeakerSaysSoOnce) {
    const AudioInfo headset{"Headset", "headset", 2, 2, "ALSA", 0};
    const AudioInfo speaker{"HDMI", "", 0, 1, "ALSA", 1};
    managers->audio = {headset};
    devices().update();
    EXPECT_FALSE(scope().read(missingSoundDeviceProvider)) << "a headset hears and speaks";
    // Neither listing has a microphone, so a notice given per listing would be logged twice. The
    // headset listing before them shows that a complete one does not raise the flag.
    for (const auto& audio : {std::vector<AudioInfo>{}, std::vector<AudioInfo>{speaker}}) {
        managers->audio = audio;
        devices().update();
    }
    EXPECT_TRUE(scope().read(missingSoundDeviceProvider));
    EXPECT_EQ(logged("[E] AppDevicesNotifier: no microphone").size(), 1u) << "once";
}

TEST_F(AppDevicesTest, DefaultEntriesAndDevicesAreEqualByNameAndDriverOnly) {
    managers->audio = {{"Headset", "", 2, 2, "ALSA", 0}};
    managers->video = {{"USB Camera", "V4L2", 4}};
    devices().update();
    const AudioDevice& capture = state().audioCaptureDevices[0];
    // Default entries carry negative indexes of their own, -1 for capture and -2 for playback,
    // where real devices carry the manager's ID. Cameras use -1 as well, in a separate manager.
    EXPECT_EQ(capture.index, -1);
    EXPECT_EQ(capture.toString(), "Default,ALSA");
    EXPECT_EQ(state().audioPlaybackDevices[0].index, -2);
    EXPECT_EQ(state().videoDevices[0].index, -1);
    EXPECT_EQ(state().videoDevices[0].toString(), "Default,V4L2");
    // Same name and driver, another index and manager kind: equal.
    EXPECT_EQ(capture, state().audioPlaybackDevices[0]);
    // The casts choose the comparison of the common base, as an audio and a video device are
    // different types. Index 0 against 9 makes no difference.
    EXPECT_EQ(static_cast<const Device&>(state().audioCaptureDevices[1]),
              static_cast<const Device&>(VideoDevice({"Headset", "ALSA", 9}, nullptr)));
    EXPECT_NE(state().audioCaptureDevices[1], capture);
}

TEST_F(AppDevicesTest, ADefaultEntryThatCannotBeReadFailsTheUpdateAndLeavesWhatWasListed) {
    managers->audio = {{"Headset", "", 2, 2, "ALSA", 0}};
    // Only the playback default fails. The capture list already has its `Default` by then, while
    // the playback list holds just the real device: capture is finished first, and the default
    // goes in front after the real devices. What was done before the exception stays.
    managers->defaultPlayback.driver = "error";
    EXPECT_THROW(devices().update(), DeviceException);
    EXPECT_THAT(namesOf(state().audioCaptureDevices), ElementsAre("Default", "Headset"));
    EXPECT_THAT(namesOf(state().audioPlaybackDevices), ElementsAre("Headset"));
    EXPECT_FALSE(state().playbackDevice);
    EXPECT_FALSE(state().ringingDevice);
}

TEST_F(AppDevicesTest, RefusedCaptureAndPlaybackChoicesReturnFalseAndChangeNothing) {
    managers->audio = {{"Microphone", "", 1, 0, "ALSA", 0}, {"Speaker", "", 0, 1, "ALSA", 1}};
    devices().update();
    // A copy, to compare with after the refusals. Position 0 of each list is `Default`, so
    // position 1 is the real device.
    const AppDevices listed = state();
    const AudioDevice microphone = listed.audioCaptureDevices[1];
    const AudioDevice speaker = listed.audioPlaybackDevices[1];

    // A device without inputs (outputs) is refused before the engine is asked.
    EXPECT_FALSE(devices().updateCaptureDevice(speaker));
    EXPECT_FALSE(devices().updatePlaybackDevice(microphone));
    EXPECT_EQ(engineChanges(), 0u);
    // The engine refuses.
    fake::answerNext(symbolOf("AudDevManager_setAsCapture__Int"), int64_t{0});
    fake::answerNext(symbolOf("AudDevManager_setAsPlayback__Int"), int64_t{0});
    EXPECT_FALSE(devices().updateCaptureDevice(microphone));
    EXPECT_FALSE(devices().updatePlaybackDevice(speaker));
    // Two calls, one for each choice the engine refused; the two choices refused earlier added
    // none.
    EXPECT_EQ(engineChanges(), 2u);

    EXPECT_EQ(state(), listed);
    EXPECT_EQ(settings().captureDeviceId(), std::nullopt);
    EXPECT_EQ(settings().playbackDeviceId(), std::nullopt);

    // Taken: selected, stored, the engine told the index.
    EXPECT_TRUE(devices().updateCaptureDevice(microphone));
    EXPECT_TRUE(devices().updatePlaybackDevice(speaker));
    EXPECT_EQ(state().captureDevice, microphone);
    EXPECT_EQ(state().playbackDevice, speaker);
    EXPECT_EQ(settings().captureDeviceId(), "Microphone,ALSA");
    EXPECT_EQ(settings().playbackDeviceId(), "Speaker,ALSA");
    // The engine gets the manager's ID, not the position in the list: the microphone is 0 and the
    // speaker 1, though both stand at position 1.
    EXPECT_THAT(lastArguments("AudDevManager_setAsCapture__Int"), ElementsAre(fake::Argument(int64_t{0}), int64_t{0}));
    EXPECT_THAT(lastArguments("AudDevManager_setAsPlayback__Int"), ElementsAre(fake::Argument(int64_t{1}), int64_t{1}));
    EXPECT_EQ(state().audioCaptureDevices, listed.audioCaptureDevices);
}

TEST_F(AppDevicesTest, RingingAndCameraChoicesReachTheEngineAndAreStored) {
    managers->audio = {{"Headset", "", 2, 2, "ALSA", 0}, {"HDMI", "", 0, 1, "ALSA", 3}};
    managers->video = {{"USB Camera", "V4L2", 4}};
    devices().update();
    const AppDevices listed = state();

    // The ringing device is not checked for outputs: the engine decides.
    devices().updateRingingDevice(listed.audioPlaybackDevices[2]);
    EXPECT_THAT(lastArguments("Endpoint_setRingingDev__Int"), ElementsAre(int64_t{3}));
    EXPECT_EQ(state().ringingDevice, listed.audioPlaybackDevices[2]);
    // Ringing and playback choose from the same list but are selected separately.
    EXPECT_EQ(state().playbackDevice, listed.playbackDevice);
    EXPECT_EQ(settings().ringingDeviceId(), "HDMI,ALSA");

    // Read before the choice and still showing the new camera after it: the notifier changes this
    // shared document in place.
    const auto account = scope().read(accountConfigProvider);
    devices().updateVideoDevice(listed.videoDevices[1]);
    // A camera is chosen through the account's configuration, not through a device manager call:
    // its ID, 4, is written there and the account is then modified.
    EXPECT_EQ(account->intAt(config_path::defaultCaptureDevice), 4);
    const auto applied = lastArguments("Account_modifyConfig__String");
    ASSERT_EQ(applied.size(), 1u);
    EXPECT_EQ(std::get<std::string>(applied[0]), account->text()) << "the whole document, as it stands now";
    EXPECT_EQ(state().videoDevice, listed.videoDevices[1]);
    EXPECT_EQ(settings().videoDeviceId(), "USB Camera,V4L2");
    EXPECT_EQ(state().videoDevices, listed.videoDevices);
}

TEST_F(AppDevicesTest, StoredChoicesAreRestoredAndAMissingOneKeepsTheDefaultUntilItIsBack) {
    managers->audio = {{"Headset", "", 2, 2, "ALSA", 0}, {"Microphone", "", 1, 0, "ALSA", 1}};
    managers->video = {{"USB Camera", "V4L2", 4}};
    // Four cases: a device that is present, one that is unplugged, the text of the default entry
    // itself, and a camera that is gone. Only the first changes a selection. `Default,ALSA` is
    // logged like a missing device, with the same result as if it had been found.
    store("captureDeviceId", "Microphone,ALSA");
    store("ringingDeviceId", "USB Headset,ALSA");
    store("playbackDeviceId", "Default,ALSA");
    store("videoDeviceId", "Old Camera,V4L2");
    devices().update();
    const AppDevices defaults = state();
    devices().databasePreload();

    EXPECT_EQ(state().captureDevice->name, "Microphone");
    EXPECT_EQ(state().ringingDevice, defaults.ringingDevice);
    EXPECT_EQ(state().playbackDevice, defaults.playbackDevice);
    EXPECT_EQ(state().videoDevice, defaults.videoDevice);
    EXPECT_THAT(logged("[E] AppDevicesNotifier: "),
                ElementsAre("[E] AppDevicesNotifier: error loading ringing device device USB Headset,ALSA, default "
                            "will be used",
                            "[E] AppDevicesNotifier: error loading playback device Default,ALSA, default will be used",
                            "[E] AppDevicesNotifier: error loading video device Old Camera,V4L2, default will be used"));
    EXPECT_EQ(settings().ringingDeviceId(), "USB Headset,ALSA") << "kept for when the device is back";

    // The headset is plugged in; the next sign-in finds it.
    managers->audio.push_back({"USB Headset", "", 1, 1, "ALSA", 2});
    devices().update();
    devices().databasePreload();
    EXPECT_EQ(state().ringingDevice->name, "USB Headset");
    EXPECT_EQ(state().ringingDevice->index, 2);
}

TEST_F(AppDevicesTest, StoredTextsThatNameNoDeviceAreLoggedAsMissing) {
    managers->audio = {{"Headset", "", 2, 2, "ALSA", 0}};
    // A text must split into exactly a name and a driver. `Headset` has no driver, and
    // `Head,set,ALSA` has one comma too many, so a name containing a comma cannot be restored.
    const char* texts[] = {"Headset", "Head,set,ALSA", "Headset,ALSA,", ""};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        store("captureDeviceId", text);
        devices().databasePreload();
        EXPECT_EQ(logged("[E] AppDevicesNotifier: ").back(),
                  std::string("[E] AppDevicesNotifier: error loading capture device device ") + text +
                      ", default will be used");
    }
    // Malformed texts are turned down before the manager is asked to look anything up.
    EXPECT_EQ(fake::calls(symbolOf("AudDevManager_lookupDevUtf8__String_String")).size(), 0u);
}

TEST_F(AppDevicesTest, TheVolumesStartFromTheSettings) {
    // Only the input volume is stored; the output volume shows the value used when the settings
    // have none, 100.
    window.boxes->settings().put("inVolume", store::Value(std::int64_t{30}));
    EXPECT_EQ(scope().read(inputVolumeProvider), 30);
    EXPECT_EQ(scope().read(outputVolumeProvider), 100);
}

}  // namespace
}  // namespace corvala
