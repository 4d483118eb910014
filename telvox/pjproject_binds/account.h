#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "telvox/native_objects.h"
#include "telvox/pjproject_binds/account_records.h"

namespace telvox {

// The SIP account of the core: configuring (which registers), unregistering,
// presence, subscriptions and text messages. No operation reports its
// outcome; that arrives later as a callback. The interface and its wrapper
// are one class here.
class Account final : public NativeBase {
public:
    TELVOX_NATIVE_CLASS_SYMBOLS(Account);
    explicit Account(telvox_handle handle);

    // The core's account object, not yet configured.
    static std::shared_ptr<Account> make();
    // StateError "Expected non-null value." when the core knows no such id.
    static std::shared_ptr<Account> lookupAccount(int32_t id);

    int32_t getId();
    bool isValid();
    // Applies the whole account configuration document and starts registering.
    void configure(std::string_view config);
    void modifyConfig(std::string_view config);
    AccountInfo getInfo();
    // false unregisters.
    void setRegistration(bool renew);
    void setOnlineStatus(const PresenceStatus& status);
    // true subscribes the account to the event package of the URI, false ends it.
    void subscribeTask(std::string_view uri, std::string_view event, bool subscribe);
    void clearBuddies();
    void sendMessage(std::string_view destination, const SendInstantMessageParam& param);
};

}  // namespace telvox
