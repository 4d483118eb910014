#pragma once

#include <cstdint>
#include <string>

#include "telvox/src/pjproject_binds/call_setting.h"
#include "telvox/src/pjproject_binds/pjsip_status_code.h"
#include "telvox_core/abi.h"

namespace telvox {

// The parameter of every call operation; the app only ever changes single fields of the
// core's defaults (Call::defaultCallOpParam).
struct CallOpParam {
    CallSetting opt;
    PjsipStatusCode statusCode = PjsipStatusCode::pjsipScNull;
    std::string reason;
    uint32_t options = 0;

    friend bool operator==(const CallOpParam&, const CallOpParam&) = default;
};

// Reads every field; the handle stays with its holder.
CallOpParam pjprojectBindsCallopparamFromFfi(telvox_handle param);
// A new handle owned by the caller, who releases it after the core call.
telvox_handle pjprojectBindsCallopparamToFfi(const CallOpParam& value);

}  // namespace telvox
