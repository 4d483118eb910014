/*
 * Declares the endpoint that stands in front of the engine: calls go through a plain reference,
 * while the audio and video device managers are made once and shared out.
 */
#pragma once

#include <memory>

#include "telvox_core/model/endpoint.h"

namespace telvox::engine {
class Engine;
}

namespace telvox_core::bridge {

// The engine as a whole; every endpoint handle reaches this one object.
class EngineEndpoint final : public model::Endpoint {
public:
    explicit EngineEndpoint(telvox::engine::Engine& engine);

    std::string init(const std::string& config, const std::string& executablePath) override;
    void libRegisterThread(const std::string& name) override;
    bool libIsThreadRegistered() override;
    void hangupAllCalls() override;
    // Hands out the same manager at every call, so handles taken at different times compare equal
    // as objects.
    std::shared_ptr<model::AudDevManager> audDevManager() override { return audio_; }
    std::shared_ptr<model::VidDevManager> vidDevManager() override { return video_; }
    std::vector<CodecInfo> codecEnum2() override;
    void codecSetPriority(const std::string& codecId, uint32_t priority) override;
    void playDigit(const std::string& digit) override;
    void beepsControl(bool silence) override;
    void ringingControl(bool silence) override;

private:
    // Not owned: the engine must outlive this object and both managers.
    telvox::engine::Engine& engine_;
    const std::shared_ptr<model::AudDevManager> audio_;
    const std::shared_ptr<model::VidDevManager> video_;
};

}  // namespace telvox_core::bridge
