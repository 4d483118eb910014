#pragma once

#include <optional>
#include <string>

#include "telvox_core/engine/account_config.h"
#include "telvox_core/engine/records.h"

struct _LinphoneCore;
struct _LinphoneAccount;

namespace telvox_core::engine {

// One account of pjsua's API over a liblinphone account: applying the account
// document (identity, registrar, outbound proxies, credentials, expiry) and
// turning liblinphone's registration states into pjsua's final outcomes.
// Engine thread only.
class SipAccount {
public:
    SipAccount(int id, _LinphoneCore* core);
    ~SipAccount();  // removes the account from the core, which unregisters it
    SipAccount(const SipAccount&) = delete;
    SipAccount& operator=(const SipAccount&) = delete;

    int id() const { return id_; }
    const std::optional<AccountConfig>& config() const { return config_; }
    _LinphoneAccount* account() const { return account_; }

    // Replaces the account and every stored credential, then registers
    // (unless `registering` is false: the registration was switched off).
    void configure(const AccountConfig& config, bool registering = true);
    // Re-registers only when the registration changed; true when it did.
    bool modify(const AccountConfig& config);
    void setRegistration(bool registered);
    // Whether the account registers (its document asks for it and it was not switched off).
    bool registrationEnabled() const;
    AccountInfo info() const;
    void noteOnlineStatus(const PresenceStatus& status);
    // The last status published for the account, if any.
    const std::optional<PresenceStatus>& onlineStatus() const { return online_; }

    // liblinphone asks for credentials of `realm`: an HA1 digest meant for any
    // realm ("*") can only be given once the realm is known. True when supplied.
    bool supplyCredentials(const std::string& username, const std::string& realm);

    // A registration state of this account; the outcome to report, if final.
    std::optional<OnRegStateParam> registrationChanged(int linphoneState);

private:
    void remove();
    void makeDefaultProxyConfig();

    int id_;
    _LinphoneCore* core_;
    _LinphoneAccount* account_ = nullptr;
    std::optional<AccountConfig> config_;
    OnRegStateParam last_;
    bool registered_ = false;
    std::optional<PresenceStatus> online_;
};

}  // namespace telvox_core::engine
