#pragma once

#include <cstdint>
#include <string>

#include "telvox_core/records/account_records.h"
#include "telvox_core/runtime/object_ref.h"

namespace telvox_core::model {

// The SIP account, as the exported Account operations reach it.
class Account {
public:
    static constexpr ObjectClass kObjectClass = ObjectClass::Account;
    virtual ~Account() = default;

    virtual int32_t getId() = 0;
    virtual bool isValid() = 0;
    virtual void configure(const std::string& config) = 0;
    virtual void modifyConfig(const std::string& config) = 0;
    virtual AccountInfo getInfo() = 0;
    virtual void setRegistration(bool renew) = 0;
    virtual void setOnlineStatus(const PresenceStatus& status) = 0;
    virtual void subscribeTask(const std::string& uri, const std::string& event, bool subscribe) = 0;
    virtual void clearBuddies() = 0;
    virtual void sendMessage(const std::string& destination, const SendInstantMessageParam& param) = 0;
};

}  // namespace telvox_core::model
