#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "telvox_core/records/device_records.h"
#include "telvox_core/runtime/object_ref.h"

namespace telvox_core::model {

// The video devices. A failed query answers a record with the driver "error".
class VidDevManager {
public:
    static constexpr ObjectClass kObjectClass = ObjectClass::VidDevManager;
    virtual ~VidDevManager() = default;

    virtual int32_t lookupDevUtf8(const std::string& driver, const std::string& name) = 0;
    virtual VideoDevInfo getDevInfoUtf8(int32_t index) = 0;
    virtual std::vector<VideoDevInfo> enumDev2Utf8() = 0;
};

}  // namespace telvox_core::model
