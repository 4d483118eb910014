/*
 * Passes the endpoint calls straight to the one engine given at construction and returns its
 * answers unchanged; the only objects made here are the two device managers, built over that same
 * engine so that device indexes and codec settings concern one core.
 */
#include "telvox_core/bridge/engine_endpoint.h"

#include "telvox_core/bridge/engine_audio_devices.h"
#include "telvox_core/bridge/engine_video_devices.h"
#include "telvox_core/engine/engine.h"

namespace telvox_core::bridge {

EngineEndpoint::EngineEndpoint(telvox::engine::Engine& engine)
    : engine_(engine),
      audio_(std::make_shared<EngineAudioDevices>(engine)),
      video_(std::make_shared<EngineVideoDevices>(engine)) {}

// The second argument is left unnamed because the engine takes only the configuration text; a
// caller's executable path has no effect.
std::string EngineEndpoint::init(const std::string& config, const std::string&) {
    return engine_.init(config);
}

void EngineEndpoint::libRegisterThread(const std::string& name) {
    engine_.registerThread(name);
}

bool EngineEndpoint::libIsThreadRegistered() {
    return engine_.isThreadRegistered();
}

void EngineEndpoint::hangupAllCalls() {
    engine_.hangupAllCalls();
}

std::vector<CodecInfo> EngineEndpoint::codecEnum2() {
    return engine_.codecs();
}

void EngineEndpoint::codecSetPriority(const std::string& codecId, uint32_t priority) {
    engine_.setCodecPriority(codecId, priority);
}

void EngineEndpoint::playDigit(const std::string& digit) {
    engine_.playDigit(digit);
}

void EngineEndpoint::beepsControl(bool silence) {
    engine_.beepsControl(silence);
}

void EngineEndpoint::ringingControl(bool silence) {
    engine_.ringingControl(silence);
}

}  // namespace telvox_core::bridge
