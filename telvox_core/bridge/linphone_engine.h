/*
 * Declares the object that owns the whole chain from engine to host. Settings go directly to the
 * engine, whereas accounts and calls go through the registry, which keeps one object per id.
 * Events travel the other way, from the engine through the bridge, which uses the same registry.
 * The order of the data members is therefore part of the design, both for construction and for
 * destruction.
 */
#pragma once

#include <memory>

#include "telvox_core/bridge/event_bridge.h"
#include "telvox_core/bridge/object_registry.h"
#include "telvox_core/engine/engine.h"
#include "telvox_core/model/engine.h"

namespace telvox_core::bridge {

// The core's engine: the liblinphone engine behind the exported classes.
class LinphoneEngine final : public model::Engine {
public:
    explicit LinphoneEngine(EventSink& events);

    // Both getters return the one endpoint made in the constructor; asking for a new one makes
    // none.
    std::shared_ptr<model::Endpoint> makeEndpoint() override { return endpoint_; }
    std::shared_ptr<model::Endpoint> clientEndpoint() override { return endpoint_; }
    void setInputVolume(double level) override { engine_.setInputVolume(level); }
    void setOutputVolume(double level) override { engine_.setOutputVolume(level); }
    bool isAutoRecord() override { return engine_.autoRecord(); }
    void setAutoRecord(bool enabled) override { engine_.setAutoRecord(enabled); }
    void setReady(bool ready) override { engine_.setReady(ready); }
    void setSipOptionsPing(int32_t seconds) override { engine_.setOptionsPing(seconds); }
    std::string recordsPath() override { return engine_.recordsPath(); }
    void setRecordsPath(const std::string& path) override { engine_.setRecordsPath(path); }
    std::string downloadsPath() override { return engine_.downloadsPath(); }
    std::string applicationProxy() override { return engine_.applicationProxy(); }
    void setLoggingLevel(int32_t level) override { engine_.setLoggingLevel(level); }
    void setRingingDev(int32_t index) override { engine_.setRingingDevice(index); }

    std::shared_ptr<model::Account> makeAccount() override;
    std::shared_ptr<model::Account> lookupAccount(int32_t id) override;
    std::shared_ptr<model::Call> makeCall(const std::shared_ptr<model::Account>& account,
                                          std::optional<int32_t> callId) override;
    std::shared_ptr<model::Call> lookupCall(int32_t id) override;
    CallOpParam defaultCallOpParam() override { return engine_.defaultCallOpParam(); }

private:
    // Declared first: the engine thread reports into the bridge until the
    // engine has stopped, so the engine goes first at destruction.
    ObjectRegistry objects_;
    // Built before the engine, which takes it as its sink, and so destroyed after it.
    EventBridge bridge_;
    telvox::engine::Engine engine_;
    // Comes last because it is built over engine_; changing the order would pass on a reference to
    // an engine not yet constructed.
    const std::shared_ptr<model::Endpoint> endpoint_;
};

}  // namespace telvox_core::bridge
