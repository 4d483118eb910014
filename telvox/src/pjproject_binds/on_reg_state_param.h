#pragma once

#include <cstdint>
#include <string>

#include "telvox/src/pjproject_binds/pjsip_status_code.h"
#include "telvox_core/abi.h"

namespace telvox {

// The outcome of a registration transaction.
struct OnRegStateParam {
    std::string reason;
    PjsipStatusCode code = PjsipStatusCode::pjsipScNull;
    int32_t status = 0;
    uint32_t expiration = 0;

    friend bool operator==(const OnRegStateParam&, const OnRegStateParam&) = default;
};

// Reads every field; the handle stays with its holder.
OnRegStateParam pjprojectBindsOnregstateparamFromFfi(telvox_handle param);

}  // namespace telvox
