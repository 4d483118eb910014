#pragma once

#include <cstdint>
#include <string>

#include "telvox_core/records/account_records.h"
#include "telvox_core/runtime/object_ref.h"

namespace telvox_core::model {

// The SIP account, as the exported Account operations reach it; neutral
// defaults as in Endpoint.
class Account {
public:
    static constexpr ObjectClass kObjectClass = ObjectClass::Account;
    virtual ~Account() = default;

    virtual int32_t getId() { return -1; }
    virtual bool isValid() { return false; }
    virtual void configure(const std::string& /*config*/) {}
    virtual void modifyConfig(const std::string& /*config*/) {}
    virtual AccountInfo getInfo() { return {}; }
    virtual void setRegistration(bool /*renew*/) {}
    virtual void setOnlineStatus(const PresenceStatus& /*status*/) {}
    virtual void subscribeTask(const std::string& /*uri*/, const std::string& /*event*/, bool /*subscribe*/) {}
    virtual void clearBuddies() {}
    virtual void sendMessage(const std::string& /*destination*/, const SendInstantMessageParam& /*param*/) {}
};

}  // namespace telvox_core::model
