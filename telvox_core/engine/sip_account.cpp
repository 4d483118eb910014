#include "telvox_core/engine/sip_account.h"

#include <linphone/core.h>

#include "telvox_core/engine/log_tap.h"
#include "telvox_core/engine/status_codes.h"

namespace telvox_core::engine {

namespace {

// pjsip's status of a transaction that timed out.
constexpr int32_t kTimedOutStatus = 70008;

LinphoneAddress* address(const std::string& text) {
    return text.empty() ? nullptr : linphone_factory_create_address(linphone_factory_get(), text.c_str());
}

bool anyRealm(const AuthCred& cred) {
    return cred.realm.empty() || cred.realm == "*";
}

void addCredential(LinphoneCore* core, const AuthCred& cred, const char* realm) {
    const bool ha1 = cred.dataType == AuthCred::kHa1Digest;
    LinphoneAuthInfo* info = linphone_factory_create_auth_info_2(linphone_factory_get(), cred.username.c_str(), nullptr,
                                                                 ha1 ? nullptr : cred.data.c_str(),
                                                                 ha1 ? cred.data.c_str() : nullptr, realm, nullptr, nullptr);
    linphone_core_add_auth_info(core, info);
    linphone_auth_info_unref(info);
}

// A password for any realm is a credential without a realm. An HA1 digest for
// any realm has to wait for the realm (liblinphone ignores an HA1 without one).
void addCredentials(LinphoneCore* core, const AccountConfig& config) {
    for (const AuthCred& cred : config.authCreds) {
        if (!anyRealm(cred)) {
            addCredential(core, cred, cred.realm.c_str());
        } else if (cred.dataType == AuthCred::kPlainPassword) {
            addCredential(core, cred, nullptr);
        }
    }
}

LinphoneAccountParams* makeParams(LinphoneCore* core, const AccountConfig& config, bool registering) {
    LinphoneAccountParams* params = linphone_core_create_account_params(core);
    if (LinphoneAddress* identity = address(config.idUri)) {
        linphone_account_params_set_identity_address(params, identity);
        linphone_address_unref(identity);
    }
    // liblinphone sends the REGISTER to the account's server address (its
    // Request-URI is the identity's domain either way), so with an outbound
    // proxy the proxy is the server: as in pjsua the REGISTER goes through it,
    // and a domain that does not resolve needs no resolving. Without either,
    // the identity's own domain stands in, since liblinphone refuses an account
    // without a server address.
    const std::string server = config.proxies.empty() ? config.registrarUri : config.proxies.front();
    if (LinphoneAddress* serverAddress = address(server)) {
        linphone_account_params_set_server_address(params, serverAddress);
        linphone_address_unref(serverAddress);
    } else if (LinphoneAddress* identity = address(config.idUri)) {
        const std::string domain = std::string("sip:") + linphone_address_get_domain(identity);
        linphone_account_params_set_server_addr(params, domain.c_str());
        linphone_address_unref(identity);
    }
    bctbx_list_t* routes = nullptr;
    for (const std::string& proxy : config.proxies) {
        if (LinphoneAddress* route = address(proxy)) routes = bctbx_list_append(routes, route);
    }
    linphone_account_params_set_routes_addresses(params, routes);
    bctbx_list_free_with_data(routes, reinterpret_cast<bctbx_list_free_func>(linphone_address_unref));
    linphone_account_params_set_expires(params, static_cast<int>(config.timeoutSec));
    linphone_account_params_enable_register(params, registering && config.registerOnAdd && !config.registrarUri.empty());
    // Presence is published by the core's own publisher, not by the account.
    linphone_account_params_enable_publish(params, FALSE);
    linphone_account_params_enable_quality_reporting(params, FALSE);
    return params;
}

bool sameAddress(const LinphoneAddress* a, const LinphoneAddress* b) {
    return a == b || (a && b && linphone_address_equal(a, b));
}

// Whether liblinphone registers anew by itself when an account's parameters
// change from `before` to `after`: only for another identity or server, expiry
// or registration switch. Credentials are no account parameters.
bool registersByItself(const LinphoneAccountParams* before, const LinphoneAccountParams* after) {
    return !sameAddress(linphone_account_params_get_identity_address(before), linphone_account_params_get_identity_address(after)) ||
           !sameAddress(linphone_account_params_get_server_address(before), linphone_account_params_get_server_address(after)) ||
           linphone_account_params_get_expires(before) != linphone_account_params_get_expires(after) ||
           linphone_account_params_get_register_enabled(before) != linphone_account_params_get_register_enabled(after);
}

}  // namespace

SipAccount::SipAccount(int id, LinphoneCore* core) : id_(id), core_(core) {}

SipAccount::~SipAccount() {
    remove();
}

void SipAccount::remove() {
    if (!account_) return;
    linphone_core_remove_account(core_, account_);
    linphone_account_unref(account_);
    account_ = nullptr;
    registered_ = false;
}

void SipAccount::configure(const AccountConfig& config, bool registering) {
    linphone_core_clear_all_auth_info(core_);
    config_ = config;
    last_ = {};
    registered_ = false;
    addCredentials(core_, config);
    LinphoneAccountParams* params = makeParams(core_, config, registering);
    if (account_) {
        // The same liblinphone account takes the new parameters: it unregisters
        // the old binding and registers anew. A new account object instead would
        // leave requests outside calls routed by the removed one.
        const bool registersAnew = registersByItself(linphone_account_get_params(account_), params);
        linphone_account_set_params(account_, params);
        // New credentials, new routes or the same document again must reach
        // the registrar too (a corrected password after a refusal).
        if (!registersAnew && linphone_account_params_get_register_enabled(params)) linphone_account_refresh_register(account_);
    } else {
        account_ = linphone_core_create_account(core_, params);
        if (linphone_core_add_account(core_, account_) != 0) {
            LogTap::instance().write(1, "account " + std::to_string(id_) + " refused by the stack: " + config.toString());
        }
    }
    linphone_account_params_unref(params);
    linphone_core_set_default_account(core_, account_);
    makeDefaultProxyConfig();
    LogTap::instance().write(3, "account " + std::to_string(id_) + " configured: " + config.toString());
}

// liblinphone keeps a proxy configuration beside every account, and requests
// outside calls (MESSAGE, SUBSCRIBE) find their route through the default one;
// making an account the default does not make its proxy configuration so.
void SipAccount::makeDefaultProxyConfig() {
    const LinphoneAccountParams* params = linphone_account_get_params(account_);
    const LinphoneAddress* identity = linphone_account_params_get_identity_address(params);
    const char* server = linphone_account_params_get_server_addr(params);
    // A removed account's configuration can still be listed until its
    // unregistration ends, under the same identity: the server tells them apart.
    for (const bctbx_list_t* it = linphone_core_get_proxy_config_list(core_); it; it = it->next) {
        auto* cfg = static_cast<LinphoneProxyConfig*>(it->data);
        const LinphoneAddress* candidate = linphone_proxy_config_get_identity_address(cfg);
        const char* candidateServer = linphone_proxy_config_get_server_addr(cfg);
        if (identity && candidate && linphone_address_weak_equal(identity, candidate) && server && candidateServer &&
            std::string(server) == candidateServer) {
            linphone_core_set_default_proxy_config(core_, cfg);
            return;
        }
    }
}

bool SipAccount::modify(const AccountConfig& config) {
    if (!config_ || config.registrationDiffers(*config_)) {
        configure(config);
        return true;
    }
    config_ = config;
    return false;
}

bool SipAccount::supplyCredentials(const std::string& username, const std::string& realm) {
    if (!config_) return false;
    for (const AuthCred& cred : config_->authCreds) {
        if (cred.username == username && cred.dataType == AuthCred::kHa1Digest && anyRealm(cred)) {
            addCredential(core_, cred, realm.c_str());
            return true;
        }
    }
    return false;
}

void SipAccount::setRegistration(bool registered) {
    if (!account_) return;
    const LinphoneAccountParams* current = linphone_account_get_params(account_);
    if (registered && linphone_account_params_get_register_enabled(current)) {
        linphone_account_refresh_register(account_);
        return;
    }
    LinphoneAccountParams* params = linphone_account_params_clone(current);
    linphone_account_params_enable_register(params, registered ? TRUE : FALSE);
    linphone_account_set_params(account_, params);
    linphone_account_params_unref(params);
}

bool SipAccount::registrationEnabled() const {
    return account_ && linphone_account_params_get_register_enabled(linphone_account_get_params(account_));
}

void SipAccount::noteOnlineStatus(const PresenceStatus& status) {
    online_ = status;
}

std::optional<OnRegStateParam> SipAccount::registrationChanged(int linphoneState) {
    OnRegStateParam param;
    switch (static_cast<LinphoneRegistrationState>(linphoneState)) {
        case LinphoneRegistrationOk:
            registered_ = true;
            param = {"OK", 200, 0, static_cast<uint32_t>(config_ ? config_->timeoutSec : 0)};
            break;
        case LinphoneRegistrationCleared:
            registered_ = false;
            param = {"OK", 200, 0, 0};
            break;
        case LinphoneRegistrationFailed: {
            registered_ = false;
            const LinphoneErrorInfo* error = linphone_account_get_error_info(account_);
            const int code = error ? linphone_error_info_get_protocol_code(error) : 0;
            const char* phrase = error ? linphone_error_info_get_phrase(error) : nullptr;
            const LinphoneReason reason = error ? linphone_error_info_get_reason(error) : LinphoneReasonNone;
            if (code == 0 || reason == LinphoneReasonIOError || reason == LinphoneReasonNoResponse) {
                // No answer at all: a time-out, or a server that cannot be reached
                // (belle-sip makes up a 503 for a transport error).
                param = {reasonPhrase(408), 408, kTimedOutStatus, 0};
            } else {
                param = {phrase && *phrase ? phrase : reasonPhrase(code), reportedStatusCode(code), 0, 0};
            }
            break;
        }
        default:
            return std::nullopt;  // progress is not reported
    }
    last_ = param;
    return param;
}

AccountInfo SipAccount::info() const {
    AccountInfo info;
    info.id = id_;
    info.isDefault = account_ && linphone_core_get_default_account(core_) == account_;
    info.uri = config_ ? config_->idUri : "";
    info.regIsConfigured = config_ && config_->registerOnAdd && !config_->registrarUri.empty();
    info.regIsActive = registered_;
    info.regExpiresSec = registered_ && config_ ? config_->timeoutSec : 0;
    info.regStatus = last_.code;
    info.regStatusText = last_.reason;
    info.regLastErr = last_.status;
    const PresenceStatus online = online_.value_or(PresenceStatus{});
    info.onlineStatus = online.status == number(BuddyStatus::Online);
    info.onlineStatusText = online.statusText;
    return info;
}

}  // namespace telvox_core::engine
