#pragma once

#include <cstdint>
#include <string>

#include "telvox/src/pjproject_binds/pjsip_status_code.h"
#include "telvox_core/abi.h"

namespace telvox {

// Progress of a transfer, as the transfer target's NOTIFY reports it.
struct OnCallTransferStatusParam {
    PjsipStatusCode statusCode = PjsipStatusCode::pjsipScNull;
    std::string reason;
    bool finalNotify = false;
    bool cont = false;

    friend bool operator==(const OnCallTransferStatusParam&, const OnCallTransferStatusParam&) = default;
};

// Reads every field; the handle stays with its holder.
OnCallTransferStatusParam pjprojectBindsOncalltransferstatusparamFromFfi(telvox_handle param);

}  // namespace telvox
