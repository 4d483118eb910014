#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "telvox_core/records/device_records.h"
#include "telvox_core/runtime/object_ref.h"

namespace telvox_core::model {

// The sound devices. A failed query answers a record with the driver "error".
class AudDevManager {
public:
    static constexpr ObjectClass kObjectClass = ObjectClass::AudDevManager;
    virtual ~AudDevManager() = default;

    virtual void setPlc(bool enable, bool keep) = 0;
    virtual void setCng(bool enable, bool keep) = 0;
    virtual bool setAsCapture(int32_t index) = 0;
    virtual bool setAsPlayback(int32_t index) = 0;
    virtual int32_t lookupDevUtf8(const std::string& driver, const std::string& name) = 0;
    virtual AudioDevInfo getDevInfoUtf8(int32_t index) = 0;
    virtual std::vector<AudioDevInfo> enumDev2Utf8() = 0;
};

}  // namespace telvox_core::model
