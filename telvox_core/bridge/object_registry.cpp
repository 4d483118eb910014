/*
 * Maps ids to shared objects, making them on first use under one mutex.
 */
#include "telvox_core/bridge/object_registry.h"

#include "telvox_core/bridge/engine_account.h"
#include "telvox_core/bridge/engine_call.h"
#include "telvox_core/engine/engine.h"

namespace telvox_core::bridge {

std::shared_ptr<EngineAccount> ObjectRegistry::account(int32_t id) {
    // Negative ids are not stored: each request gets its own object, so unrelated failures do not
    // share one.
    if (id < 0) return std::make_shared<EngineAccount>(*engine_, id);
    const std::lock_guard lock(mutex_);
    auto& slot = accounts_[id];
    if (!slot) slot = std::make_shared<EngineAccount>(*engine_, id);
    return slot;
}

std::shared_ptr<EngineCall> ObjectRegistry::call(int32_t id) {
    if (id < 0) return std::make_shared<EngineCall>(*engine_, id);
    const std::lock_guard lock(mutex_);
    auto& slot = calls_[id];
    if (!slot) slot = std::make_shared<EngineCall>(*engine_, id);
    return slot;
}

std::shared_ptr<EngineAccount> ObjectRegistry::knownAccount(int32_t id) {
    // The engine is asked before mutex_ is taken, and account() does the locking itself; holding
    // the mutex here would lock it twice.
    return id >= 0 && engine_->accountExists(id) ? account(id) : nullptr;
}

std::shared_ptr<EngineCall> ObjectRegistry::knownCall(int32_t id) {
    if (id >= 0 && engine_->callExists(id)) return call(id);
    // Also clears an object left behind by a call the engine no longer knows.
    forgetCall(id);
    return nullptr;
}

void ObjectRegistry::forgetCall(int32_t id) {
    const std::lock_guard lock(mutex_);
    calls_.erase(id);
}

}  // namespace telvox_core::bridge
