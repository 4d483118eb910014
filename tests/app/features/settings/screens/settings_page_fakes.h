#pragma once

// The engine side of the audio and codecs pages for screens without a SIP
// core: an engine that keeps the codec priorities it is given over its own
// "codecs" box, filled as a first start fills it, and a device record that
// only shows a null sound card and a capture device without inputs, which
// the record refuses without asking the engine. Give overrides() to the screen's scope; the
// fakes must outlive it.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/box_store/box_store.h"
#include "app/features/settings/screens/codec_source.h"
#include "app/services/devices/app_devices.h"
#include "app/session/settings/codec_list.h"
#include "platform/state/scope.h"
#include "tests/app/core/box_store/store_test_support.h"

namespace corvala {

// Offers its codecs and keeps the last priority given to each.
struct RecordingCodecEngine : CodecPort {
    std::vector<EngineCodec> codecEnum() override { return offered; }
    void codecSetPriority(std::string_view codecId, std::int64_t priority) override {
        priorities[std::string(codecId)] = priority;
    }

    std::vector<EngineCodec> offered;
    std::map<std::string, std::int64_t> priorities;
};

class ShownDevices : public AppDevicesNotifier {
public:
    ShownDevices(platform::state::Ref& ref, AppDevices shown) : AppDevicesNotifier(ref, std::move(shown)) {}
};

inline AudioDevice nullSoundDevice(const char* name, int inputs, int outputs) {
    telvox::AudioDevInfo info;
    info.name = name;
    info.inputCount = static_cast<std::uint32_t>(inputs);
    info.outputCount = static_cast<std::uint32_t>(outputs);
    info.driver = "Null";
    return AudioDevice(info, nullptr);
}

struct SettingsPageFakes {
    // The five codecs of the defaults and a never-listed one, not in the
    // order of the defaults.
    static std::vector<EngineCodec> desktopCodecs() {
        return {{"opus/48000/2", "opus"}, {"speex/16000/1", "speex"}, {"PCMU/8000/1", "PCMU"},
                {"PCMA/8000/1", "PCMA"},  {"G729/8000/1", "G729"},    {"iLBC/8000/1", "iLBC"}};
    }

    explicit SettingsPageFakes(std::vector<EngineCodec> offered = desktopCodecs()) {
        for (const auto& adapter : appRecordAdapters()) boxes.registerAdapter(adapter);
        boxes.openBox("codecs");
        engine->offered = std::move(offered);
        loadDefaultCodecs(codecs(), *engine);
    }

    store::RecordBox<AppCodec> codecs() { return store::RecordBox<AppCodec>(boxes.box("codecs")); }

    std::vector<platform::state::Override> overrides() {
        const AudioDevice byDefault = nullSoundDevice("Default", 1, 1);
        const AudioDevice headset = nullSoundDevice("Null Headset", 1, 1);
        AppDevices shown;
        shown.audioCaptureDevices = {byDefault, headset, nullSoundDevice("Null Microphone", 1, 0),
                                     nullSoundDevice("Unplugged Microphone", 0, 0)};
        shown.audioPlaybackDevices = {byDefault, headset, nullSoundDevice("Null Speaker", 0, 1)};
        shown.captureDevice = byDefault;
        shown.playbackDevice = headset;
        shown.ringingDevice = byDefault;
        return {settings_pages::codecSourceProvider.overrideWith([this](platform::state::Ref&) {
                    return std::make_shared<settings_pages::CodecSource>(
                        settings_pages::CodecSource{codecs(), engine});
                }),
                appDevicesProvider.overrideWith([shown](platform::state::Ref& ref) {
                    return std::make_shared<ShownDevices>(ref, shown);
                })};
    }

    store::TempFolder folder;
    store::BoxStore boxes{folder.path()};
    std::shared_ptr<RecordingCodecEngine> engine = std::make_shared<RecordingCodecEngine>();
};

}  // namespace corvala
