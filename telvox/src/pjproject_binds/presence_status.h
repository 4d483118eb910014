#pragma once

#include <cstdint>
#include <string>

#include "telvox/src/pjproject_binds/pjrpid_activity.h"
#include "telvox/src/pjproject_binds/pjsua_buddy_status.h"
#include "telvox_core/abi.h"

namespace telvox {

// A presence as published or as a buddy's subscription reports it.
struct PresenceStatus {
    PjsuaBuddyStatus status = PjsuaBuddyStatus::pjsuaBuddyStatusUnknown;
    std::string statusText;
    PjrpidActivity activity = PjrpidActivity::pjrpidActivityUnknown;
    std::string note;

    friend bool operator==(const PresenceStatus&, const PresenceStatus&) = default;
};

// Reads every field; the handle stays with its holder.
PresenceStatus pjprojectBindsPresencestatusFromFfi(telvox_handle presence);
// A new handle owned by the caller, who releases it after the core call.
telvox_handle pjprojectBindsPresencestatusToFfi(const PresenceStatus& value);

}  // namespace telvox
