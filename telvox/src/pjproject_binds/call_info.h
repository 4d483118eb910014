/*
 * Holds a call's state with its nested records and lists stored by value, so the strings and lists
 * stay usable after the core's handle is released.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "telvox/src/pjproject_binds/call_media_info.h"
#include "telvox/src/pjproject_binds/call_setting.h"
#include "telvox/src/pjproject_binds/pjsip_inv_state.h"
#include "telvox/src/pjproject_binds/pjsip_role_e.h"
#include "telvox/src/pjproject_binds/pjsip_status_code.h"
#include "telvox/src/pjproject_binds/time_val.h"
#include "telvox_core/abi.h"

namespace telvox {

// A call as the core reported it in a callback, copied out whole.
struct CallInfo {
    // The reader fills the members with designated initialisers, so their order here has to match
    // the order there.
    int32_t id = 0;
    PjsipRoleE role = PjsipRoleE::pjsipRoleUac;
    int32_t accId = 0;
    PjsipInvState state = PjsipInvState::pjsipInvStateNull;
    std::string localUri;
    std::string localContact;
    std::string remoteUri;
    std::string remoteContact;
    std::string callIdString;
    CallSetting setting;
    std::string stateText;
    PjsipStatusCode lastStatusCode = PjsipStatusCode::pjsipScNull;
    std::string lastReason;
    TimeVal connectDuration;
    std::vector<CallMediaInfo> media;
    std::vector<CallMediaInfo> provMedia;
    TimeVal totalDuration;
    bool remOfferer = false;
    uint32_t remAudioCount = 0;
    uint32_t remVideoCount = 0;

    // Compares member by member, the lists element by element in order; two copies of one call
    // that differ just in totalDuration are unequal.
    friend bool operator==(const CallInfo&, const CallInfo&) = default;
};

// Reads every field; the handle stays with its holder.
CallInfo pjprojectBindsCallinfoFromFfi(telvox_handle info);

}  // namespace telvox
