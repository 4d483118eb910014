#pragma once

#include <cstdint>
#include <string>

#include "telvox_core/abi.h"

namespace telvox {

// The body of a NOTIFY of a subscription.
struct OnBuddyNotifyParam {
    std::string msg;

    friend bool operator==(const OnBuddyNotifyParam&, const OnBuddyNotifyParam&) = default;
};

// Reads every field; the handle stays with its holder.
OnBuddyNotifyParam pjprojectBindsOnbuddynotifyparamFromFfi(telvox_handle param);

}  // namespace telvox
