#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "telvox_core/records/device_records.h"
#include "telvox_core/runtime/object_ref.h"

namespace telvox_core::model {

class AudDevManager;
class VidDevManager;

// The engine as a whole, as the exported Endpoint operations reach it.
class Endpoint {
public:
    static constexpr ObjectClass kObjectClass = ObjectClass::Endpoint;
    virtual ~Endpoint() = default;

    // Starts the engine from the endpoint configuration document; the engine
    // reports endpointReady when it is up. Returns why it did not start, or "".
    virtual std::string init(const std::string& config, const std::string& executablePath) = 0;
    virtual void libRegisterThread(const std::string& name) = 0;
    virtual bool libIsThreadRegistered() = 0;
    virtual void hangupAllCalls() = 0;
    virtual std::shared_ptr<AudDevManager> audDevManager() = 0;
    virtual std::shared_ptr<VidDevManager> vidDevManager() = 0;
    virtual std::vector<CodecInfo> codecEnum2() = 0;
    virtual void codecSetPriority(const std::string& codecId, uint32_t priority) = 0;
    virtual void playDigit(const std::string& digit) = 0;
    virtual void beepsControl(bool silence) = 0;
    virtual void ringingControl(bool silence) = 0;
};

}  // namespace telvox_core::model
