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
    virtual void setInputVolume(double level) = 0;
    virtual void setOutputVolume(double level) = 0;
    virtual bool isAutoRecord() = 0;
    virtual void setAutoRecord(bool enabled) = 0;
    virtual void setReady(bool ready) = 0;
    virtual void setSipOptionsPing(int32_t seconds) = 0;
    virtual std::string recordsPath() = 0;
    virtual void setRecordsPath(const std::string& path) = 0;
    virtual std::string downloadsPath() = 0;
    virtual std::string applicationProxy() = 0;
    virtual void setLoggingLevel(int32_t level) = 0;
    virtual void setRingingDev(int32_t index) = 0;

    virtual std::shared_ptr<Account> makeAccount() = 0;
    // Null when no account has the id.
    virtual std::shared_ptr<Account> lookupAccount(int32_t id) = 0;

    // Null when the engine cannot make the call (it is not running).
    virtual std::shared_ptr<Call> makeCall(const std::shared_ptr<Account>& account,
                                           std::optional<int32_t> callId) = 0;
    // Null when the engine has no call with the id.
    virtual std::shared_ptr<Call> lookupCall(int32_t id) = 0;
    virtual CallOpParam defaultCallOpParam() = 0;
};

// Made at the first exported operation and kept until the library is
// unloaded. The engine reports its events through `events`.
std::unique_ptr<Engine> makeEngine(EventSink& events);

Engine& engine();

}  // namespace telvox_core::model
