/*
 * Base class for looking up and listing video devices, whose default bodies behave as if there
 * were none.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "telvox_core/records/device_records.h"
#include "telvox_core/runtime/object_ref.h"

namespace telvox_core::model {

// The video devices; neutral defaults as in AudDevManager.
class VidDevManager {
public:
    static constexpr ObjectClass kObjectClass = ObjectClass::VidDevManager;
    virtual ~VidDevManager() = default;

    virtual int32_t lookupDevUtf8(const std::string& /*driver*/, const std::string& /*name*/) { return -1; }
    virtual VideoDevInfo getDevInfoUtf8(int32_t index) {
        // The index asked for comes back in id, so a failed query for 3 has id 3; only the driver
        // "error" marks the failure.
        VideoDevInfo failed;
        failed.driver = "error";
        failed.id = index;
        return failed;
    }
    virtual std::vector<VideoDevInfo> enumDev2Utf8() { return {}; }
};

}  // namespace telvox_core::model
