#pragma once

#include <string>
#include <string_view>

#include "app/core/models/app_enums.h"

namespace corvala {

// What Settings changes in the SIP engine; the SIP controller implements it
// over the engine's endpoint, audio device manager and account. Every call
// returns once the engine has taken the request; a call the engine cannot
// take (no engine or account yet) throws.
class EngineSettingsPort {
public:
    virtual ~EngineSettingsPort() = default;

    virtual bool isAutoRecord() = 0;
    virtual void setAutoRecord(bool enabled) = 0;
    virtual std::string recordsPath() = 0;
    virtual void setRecordsPath(std::string_view path) = 0;
    virtual std::string downloadsPath() = 0;
    virtual void setLoggingLevel(int level) = 0;
    // Packet-loss concealment and comfort noise, kept for later calls.
    virtual void setPlc(bool enabled) = 0;
    virtual void setCng(bool enabled) = 0;
    // The interval of SIP OPTIONS pings; 0 stops them.
    virtual void setSipOptionsPing(int seconds) = 0;
    // Applies the whole account document, given as JSON text, to the account.
    virtual void modifyAccountConfig(const std::string& accountConfig) = 0;
    // Drops every subscription of the account.
    virtual void clearBuddies() = 0;
    virtual void setRegistration(bool renew) = 0;
    // Subscribes the account to the type's event package for the URI and
    // notes the URI in that type's set of subscriptions.
    virtual void subscribe(SipNotificationType type, const std::string& uri) = 0;
};

}  // namespace corvala
