/*
 * Answers the video device queries by asking the engine each time; nothing is cached here, so a
 * list and a later look-up by index are separate questions.
 */
#include "telvox_core/bridge/engine_video_devices.h"

#include "telvox_core/engine/engine.h"

namespace telvox_core::bridge {

int32_t EngineVideoDevices::lookupDevUtf8(const std::string& driver, const std::string& name) {
    return engine_.lookupVideoDevice(driver, name);
}

VideoDevInfo EngineVideoDevices::getDevInfoUtf8(int32_t index) {
    return engine_.videoDevice(index);
}

std::vector<VideoDevInfo> EngineVideoDevices::enumDev2Utf8() {
    return engine_.videoDevices();
}

}  // namespace telvox_core::bridge
