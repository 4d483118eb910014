#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace telvox::engine {
class Engine;
}

namespace telvox_core::bridge {

class EngineAccount;
class EngineCall;

// One object per account and per live call, so that every handle and event
// of the same account or call refers to the same object (the host keeps one
// wrapper per object). A call's object is dropped once the call has ended.
// Any thread.
class ObjectRegistry {
public:
    // The engine is made after the registry it reports through.
    void attach(telvox::engine::Engine& engine) { engine_ = &engine; }

    // The object of the id, made when there is none yet.
    std::shared_ptr<EngineAccount> account(int32_t id);
    std::shared_ptr<EngineCall> call(int32_t id);
    // The object of an id the engine still knows, or null.
    std::shared_ptr<EngineAccount> knownAccount(int32_t id);
    std::shared_ptr<EngineCall> knownCall(int32_t id);
    void forgetCall(int32_t id);

private:
    telvox::engine::Engine* engine_ = nullptr;
    std::mutex mutex_;
    std::map<int32_t, std::shared_ptr<EngineAccount>> accounts_;
    std::map<int32_t, std::shared_ptr<EngineCall>> calls_;
};

}  // namespace telvox_core::bridge
