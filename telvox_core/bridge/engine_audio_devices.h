/*
 * Adapts the engine to the audio device manager interface, keeping no device state of its own.
 */
#pragma once

#include "telvox_core/model/aud_dev_manager.h"

namespace telvox::engine {
// A forward declaration is enough here, because the class only stores a reference.
class Engine;
}

namespace telvox_core::bridge {

class EngineAudioDevices final : public model::AudDevManager {
public:
    explicit EngineAudioDevices(telvox::engine::Engine& engine) : engine_(engine) {}

    void setPlc(bool enable, bool keep) override;
    void setCng(bool enable, bool keep) override;
    bool setAsCapture(int32_t index) override;
    bool setAsPlayback(int32_t index) override;
    int32_t lookupDevUtf8(const std::string& driver, const std::string& name) override;
    AudioDevInfo getDevInfoUtf8(int32_t index) override;
    std::vector<AudioDevInfo> enumDev2Utf8() override;

private:
    // Not owned: the engine must outlive this object.
    telvox::engine::Engine& engine_;
};

}  // namespace telvox_core::bridge
