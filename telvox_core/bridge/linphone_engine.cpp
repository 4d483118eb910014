/*
 * Puts the engine together and turns its integer ids into the shared objects that the core hands
 * out. Making an account or call asks the engine for an id first and the registry for the object
 * after.
 */
#include "telvox_core/bridge/linphone_engine.h"

#include "telvox_core/bridge/engine_account.h"
#include "telvox_core/bridge/engine_call.h"
#include "telvox_core/bridge/engine_endpoint.h"
#include "telvox_core/engine/host_display.h"
#include "telvox_core/host_bridge.h"

namespace telvox_core::bridge {

LinphoneEngine::LinphoneEngine(EventSink& events)
    : bridge_(events, objects_), engine_(bridge_), endpoint_(std::make_shared<EngineEndpoint>(engine_)) {
    // Has to come before any look-up that makes an object, since the registry dereferences this
    // pointer.
    objects_.attach(engine_);
    // The sink is set for the whole process, not per engine; the lambda captures nothing, so it
    // does not depend on this object's lifetime.
    telvox::engine::HostDisplay::setSink([](const uint8_t* pixels, int32_t width, int32_t height, int32_t byteLength,
                                            int64_t textureId) {
        host_bridge.deliver(pixels, width, height, byteLength, textureId);
    });
}

std::shared_ptr<model::Account> LinphoneEngine::makeAccount() {
    return objects_.account(engine_.createAccount());
}

std::shared_ptr<model::Account> LinphoneEngine::lookupAccount(int32_t id) {
    return objects_.knownAccount(id);
}

std::shared_ptr<model::Call> LinphoneEngine::makeCall(const std::shared_ptr<model::Account>& account,
                                                      std::optional<int32_t> callId) {
    // A given id is taken as it is, without asking the engine; lookupCall is the one that checks.
    if (callId) return objects_.call(*callId);
    const int32_t id = engine_.createCall(account ? account->getId() : -1);
    // No call object for a call the engine could not make (it is not running).
    return id < 0 ? nullptr : objects_.call(id);
}

std::shared_ptr<model::Call> LinphoneEngine::lookupCall(int32_t id) {
    return objects_.knownCall(id);
}

}  // namespace telvox_core::bridge

namespace telvox_core::model {

std::unique_ptr<Engine> makeEngine(EventSink& events) {
    return std::make_unique<bridge::LinphoneEngine>(events);
}

}  // namespace telvox_core::model
