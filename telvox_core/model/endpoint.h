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

// The engine as a whole, as the exported Endpoint operations reach it. Each
// operation has a neutral default (does nothing, answers false, empty or
// null) so that the engine can take them over one by one.
class Endpoint {
public:
    static constexpr ObjectClass kObjectClass = ObjectClass::Endpoint;
    virtual ~Endpoint() = default;

    // Starts the engine from the endpoint configuration document; the engine
    // reports endpointReady when it is up.
    virtual void init(const std::string& /*config*/, const std::string& /*executablePath*/) {}
    virtual void libRegisterThread(const std::string& /*name*/) {}
    virtual bool libIsThreadRegistered() { return false; }
    virtual void hangupAllCalls() {}
    virtual std::shared_ptr<AudDevManager> audDevManager() { return nullptr; }
    virtual std::shared_ptr<VidDevManager> vidDevManager() { return nullptr; }
    virtual std::vector<CodecInfo> codecEnum2() { return {}; }
    virtual void codecSetPriority(const std::string& /*codecId*/, uint32_t /*priority*/) {}
    virtual void playDigit(const std::string& /*digit*/) {}
    virtual void beepsControl(bool /*silence*/) {}
    virtual void ringingControl(bool /*silence*/) {}
};

}  // namespace telvox_core::model
