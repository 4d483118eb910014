/*
 * Forwards audio device requests to the engine and returns its answers unchanged, including the
 * success flags of the two device selections.
 */
#include "telvox_core/bridge/engine_audio_devices.h"

#include "telvox_core/engine/engine.h"

namespace telvox_core::bridge {

// The second argument, `keep` in the header, is unnamed and has no effect: (true, false) and
// (true, true) both enable PLC.
void EngineAudioDevices::setPlc(bool enable, bool) {
    engine_.setPlc(enable);
}

void EngineAudioDevices::setCng(bool enable, bool) {
    engine_.setCng(enable);
}

bool EngineAudioDevices::setAsCapture(int32_t index) {
    return engine_.setCaptureDevice(index);
}

bool EngineAudioDevices::setAsPlayback(int32_t index) {
    return engine_.setPlaybackDevice(index);
}

int32_t EngineAudioDevices::lookupDevUtf8(const std::string& driver, const std::string& name) {
    return engine_.lookupAudioDevice(driver, name);
}

AudioDevInfo EngineAudioDevices::getDevInfoUtf8(int32_t index) {
    return engine_.audioDevice(index);
}

std::vector<AudioDevInfo> EngineAudioDevices::enumDev2Utf8() {
    return engine_.audioDevices();
}

}  // namespace telvox_core::bridge
