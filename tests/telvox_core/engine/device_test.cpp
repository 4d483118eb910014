/*
 * Checks how the engine lists, looks up and selects audio devices, using the null sound card in
 * place of real hardware, and how it answers for unknown devices. The engine is started before
 * each test. A device's id is its position in the list, while -1 and -2 stand for the current
 * capture and playback device.
 */
#include <gtest/gtest.h>

#include "telvox_core/engine/null_sound_card.h"
#include "tests/telvox_core/engine/engine_fixture.h"

namespace telvox_core::engine::testing {
namespace {

class DeviceTest : public EngineFixture {
protected:
    void SetUp() override {
        // engine_ and events_ come from the base fixture, so its set-up has to run before they are
        // used.
        EngineFixture::SetUp();
        start(*engine_, events_);
    }

    // Gives -1 for an unknown name, which audioDevice would take as the current capture device.
    int index(const char* name) { return engine_->lookupAudioDevice(NullSoundCard::kDriver, name); }
};

TEST_F(DeviceTest, TheDevicesAreListedWithTheirDirections) {
    struct Expected {
        const char* name;
        uint32_t inputs;
        uint32_t outputs;
    };
    const Expected expected[] = {{NullSoundCard::kHeadset, 1, 1}, {NullSoundCard::kMicrophone, 1, 0}, {NullSoundCard::kSpeaker, 0, 1}};
    const auto devices = engine_->audioDevices();
    // Has to stop the test on a mismatch, because the loop indexes expected up to the size of
    // devices.
    ASSERT_EQ(devices.size(), std::size(expected));
    for (size_t i = 0; i < devices.size(); ++i) {
        EXPECT_EQ(devices[i].name, expected[i].name);
        EXPECT_EQ(devices[i].driver, NullSoundCard::kDriver);
        EXPECT_EQ(devices[i].inputCount, expected[i].inputs) << devices[i].name;
        EXPECT_EQ(devices[i].outputCount, expected[i].outputs) << devices[i].name;
        EXPECT_EQ(devices[i].id, static_cast<int>(i));
        EXPECT_EQ(index(expected[i].name), static_cast<int>(i));
        EXPECT_EQ(engine_->audioDevice(static_cast<int>(i)), devices[i]);
    }
}

TEST_F(DeviceTest, UnknownDevicesAndDefaultsAreAnsweredAsPjsuaDoes) {
    EXPECT_EQ(engine_->lookupAudioDevice("ALSA", NullSoundCard::kHeadset), -1);
    EXPECT_EQ(engine_->lookupAudioDevice(NullSoundCard::kDriver, "Nowhere"), -1);
    EXPECT_EQ(engine_->audioDevice(99).driver, "error");
    EXPECT_EQ(engine_->audioDevice(-7).driver, "error");
    EXPECT_EQ(engine_->audioDevice(-1).inputCount, 1u);
    // The id stays -1 and is not resolved to the chosen device's position.
    EXPECT_EQ(engine_->audioDevice(-1).id, -1);
    EXPECT_EQ(engine_->audioDevice(-2).outputCount, 1u);
    EXPECT_EQ(engine_->videoDevice(99).driver, "error");
    EXPECT_EQ(engine_->lookupVideoDevice("Nowhere", "Nothing"), -1);
    // Checks nothing on a machine without cameras.
    for (const VideoDevInfo& camera : engine_->videoDevices()) {
        EXPECT_EQ(engine_->lookupVideoDevice(camera.driver, camera.name), camera.id);
    }
}

TEST_F(DeviceTest, ADeviceIsChosenOnlyForWhatItCanDo) {
    // The speaker has no inputs, the microphone has no outputs, and 42 is past the end of the
    // list.
    EXPECT_FALSE(engine_->setCaptureDevice(index(NullSoundCard::kSpeaker)));
    EXPECT_FALSE(engine_->setPlaybackDevice(index(NullSoundCard::kMicrophone)));
    EXPECT_FALSE(engine_->setCaptureDevice(42));
    EXPECT_TRUE(engine_->setCaptureDevice(index(NullSoundCard::kMicrophone)));
    EXPECT_TRUE(engine_->setPlaybackDevice(index(NullSoundCard::kSpeaker)));
    EXPECT_EQ(engine_->audioDevice(-1).name, NullSoundCard::kMicrophone);
    EXPECT_EQ(engine_->audioDevice(-2).name, NullSoundCard::kSpeaker);
}

}  // namespace
}  // namespace telvox_core::engine::testing
