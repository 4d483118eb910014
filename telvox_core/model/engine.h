#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "telvox_core/model/account.h"
#include "telvox_core/model/call.h"
#include "telvox_core/model/endpoint.h"
#include "telvox_core/records/call_records.h"

namespace telvox_core {
class EventSink;
}

namespace telvox_core::model {

// What the exported layer needs from the engine beyond its objects: the
// constructors, the look-ups and the engine-wide values (the statics of the
// exported classes). Every exported call arrives on the host's thread (the
// main thread or the SIP worker, at the same time); the engine serialises
// them as it needs.
class Engine {
public:
    virtual ~Engine() = default;

    // The one engine object: every endpoint handle reaches it.
    virtual std::shared_ptr<Endpoint> makeEndpoint() = 0;
    virtual std::shared_ptr<Endpoint> clientEndpoint() = 0;
    virtual void setInputVolume(double /*level*/) {}
    virtual void setOutputVolume(double /*level*/) {}
    virtual bool isAutoRecord() { return false; }
    virtual void setAutoRecord(bool /*enabled*/) {}
    virtual void setReady(bool /*ready*/) {}
    virtual void setSipOptionsPing(int32_t /*seconds*/) {}
    virtual std::string recordsPath() { return {}; }
    virtual void setRecordsPath(const std::string& /*path*/) {}
    virtual std::string downloadsPath() { return {}; }
    virtual std::string applicationProxy() { return {}; }
    virtual void setLoggingLevel(int32_t /*level*/) {}
    virtual void setRingingDev(int32_t /*index*/) {}

    virtual std::shared_ptr<Account> makeAccount() = 0;
    // Null when no account has the id.
    virtual std::shared_ptr<Account> lookupAccount(int32_t /*id*/) { return nullptr; }

    virtual std::shared_ptr<Call> makeCall(const std::shared_ptr<Account>& /*account*/,
                                           std::optional<int32_t> /*callId*/) {
        return std::make_shared<Call>();
    }
    // Null when the engine has no call with the id.
    virtual std::shared_ptr<Call> lookupCall(int32_t /*id*/) { return nullptr; }
    virtual CallOpParam defaultCallOpParam() {
        CallOpParam param;
        param.opt.audioCount = 1;
        return param;
    }
};

// Made at the first exported operation and kept until the library is
// unloaded. The engine reports its events through `events`. The stub engine
// defines it until the real engine takes its place.
std::unique_ptr<Engine> makeEngine(EventSink& events);

Engine& engine();

}  // namespace telvox_core::model
