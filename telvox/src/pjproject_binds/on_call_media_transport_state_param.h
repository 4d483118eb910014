#pragma once

#include <cstdint>

#include "telvox/src/pjproject_binds/pjsua_med_tp_st.h"
#include "telvox_core/abi.h"

namespace telvox {

// A change of a call's media transport.
struct OnCallMediaTransportStateParam {
    uint32_t medIdx = 0;
    PjsuaMedTpSt state = PjsuaMedTpSt::pjsuaMedTpNull;
    int32_t status = 0;
    int32_t sipErrorCode = 0;

    friend bool operator==(const OnCallMediaTransportStateParam&, const OnCallMediaTransportStateParam&) = default;
};

// Reads every field; the handle stays with its holder.
OnCallMediaTransportStateParam pjprojectBindsOncallmediatransportstateparamFromFfi(telvox_handle param);

}  // namespace telvox
