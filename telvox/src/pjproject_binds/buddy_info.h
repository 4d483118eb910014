#pragma once

#include <cstdint>
#include <string>

#include "telvox/src/pjproject_binds/pjsip_evsub_state.h"
#include "telvox/src/pjproject_binds/pjsip_status_code.h"
#include "telvox/src/pjproject_binds/presence_status.h"
#include "telvox_core/abi.h"

namespace telvox {

// The state of one subscription of the account; `event` names its event package.
struct BuddyInfo {
    std::string uri;
    std::string contact;
    bool presMonitorEnabled = false;
    PjsipEvsubState subState = PjsipEvsubState::pjsipEvsubStateNull;
    std::string subStateName;
    PjsipStatusCode subTermCode = PjsipStatusCode::pjsipScNull;
    std::string subTermReason;
    PresenceStatus presStatus;
    std::string event;

    friend bool operator==(const BuddyInfo&, const BuddyInfo&) = default;
};

// Reads every field; the handle stays with its holder.
BuddyInfo pjprojectBindsBuddyinfoFromFfi(telvox_handle info);

}  // namespace telvox
