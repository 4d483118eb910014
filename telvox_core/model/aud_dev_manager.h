#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "telvox_core/records/device_records.h"
#include "telvox_core/runtime/object_ref.h"

namespace telvox_core::model {

// The sound devices; neutral defaults as in Endpoint (no device found, a
// failed query has the driver "error").
class AudDevManager {
public:
    static constexpr ObjectClass kObjectClass = ObjectClass::AudDevManager;
    virtual ~AudDevManager() = default;

    virtual void setPlc(bool /*enable*/, bool /*keep*/) {}
    virtual void setCng(bool /*enable*/, bool /*keep*/) {}
    virtual bool setAsCapture(int32_t /*index*/) { return false; }
    virtual bool setAsPlayback(int32_t /*index*/) { return false; }
    virtual int32_t lookupDevUtf8(const std::string& /*driver*/, const std::string& /*name*/) { return -1; }
    virtual AudioDevInfo getDevInfoUtf8(int32_t index) {
        AudioDevInfo failed;
        failed.driver = "error";
        failed.id = index;
        return failed;
    }
    virtual std::vector<AudioDevInfo> enumDev2Utf8() { return {}; }
};

}  // namespace telvox_core::model
