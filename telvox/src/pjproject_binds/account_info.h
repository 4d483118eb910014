#pragma once

#include <cstdint>
#include <string>

#include "telvox/src/pjproject_binds/pjsip_status_code.h"
#include "telvox_core/abi.h"

namespace telvox {

// The registration and presence state of the SIP account.
struct AccountInfo {
    int32_t id = 0;
    bool isDefault = false;
    std::string uri;
    bool regIsConfigured = false;
    bool regIsActive = false;
    uint32_t regExpiresSec = 0;
    PjsipStatusCode regStatus = PjsipStatusCode::pjsipScNull;
    std::string regStatusText;
    int32_t regLastErr = 0;
    bool onlineStatus = false;
    std::string onlineStatusText;

    friend bool operator==(const AccountInfo&, const AccountInfo&) = default;
};

// Reads every field; the handle stays with its holder.
AccountInfo pjprojectBindsAccountinfoFromFfi(telvox_handle info);

}  // namespace telvox
