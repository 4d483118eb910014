/*
 * Declares the video device manager, a stateless front that adds only the exported method names to
 * the engine it refers to.
 */
#pragma once

#include "telvox_core/model/vid_dev_manager.h"

namespace telvox::engine {
class Engine;
}

namespace telvox_core::bridge {

class EngineVideoDevices final : public model::VidDevManager {
public:
    explicit EngineVideoDevices(telvox::engine::Engine& engine) : engine_(engine) {}

    int32_t lookupDevUtf8(const std::string& driver, const std::string& name) override;
    VideoDevInfo getDevInfoUtf8(int32_t index) override;
    std::vector<VideoDevInfo> enumDev2Utf8() override;

private:
    // Not owned; the engine has to outlive this object.
    telvox::engine::Engine& engine_;
};

}  // namespace telvox_core::bridge
