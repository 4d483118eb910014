/*
 * Registers the signed-in user with the SIP registrar. performSipRegister waits for the engine,
 * drops an active registration, has fillAccountConfig write the user into the shared account
 * configuration and hands its text to the port. The steps must keep this order, since the engine
 * gets the configuration as text and would miss later changes. Each wait can end without an
 * answer, and only a missing answer to the unregistering is tolerated.
 */
#include "app/features/sign_in/state/sip_register.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "app/core/exceptions/app_exceptions.h"
#include "app/core/logging/app_log.h"
#include "app/features/sign_in/state/login_notifier.h"
#include "app/features/sign_in/state/sip_registration_port.h"
#include "app/session/account/sign_in_flags.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/config_document.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_documents.h"
#include "app/session/settings/sip_config_providers.h"

namespace corvala::auth {
namespace {

using logging::appLog;
using nlohmann::ordered_json;

// What a registrar that never answered is taken to have said.
SipRegException timedOut(platform::state::Ref& ref) {
    // Gives silence the code 500, so callers handle one exception type for both a refusal and no
    // answer.
    return SipRegException(telvox::PjsipStatusCode::pjsipScInternalServerError,
                           ref.read(textsProvider).loginSipRegisterTakesTooLongTime().toStdString());
}

void logTimeOut() { appLog().error("too long to wait for sip register, aborting..."); }

}  // namespace

// For user 100 at domain pbx this gives the id "sip:100@pbx" and the registrar "sip:pbx". The
// transport is compared exactly: only "TCP" in capitals counts as TCP.
void fillAccountConfig(ConfigDocument& account, const SipIdentity& who, const std::string& transport) {
    const bool tcp = transport == "TCP";
    account.set(config_path::idUri, "sip:" + who.username + "@" + who.domain);
    account.set(config_path::registrarUri, "sip:" + who.domain);
    const bool hashed = !who.hash.empty();
    // One credential for any realm. With a hash, dataType is 1 and data holds the hash; otherwise
    // dataType is 0 and data holds the password.
    account.set(config_path::authCreds, ordered_json::array({{{"scheme", "digest"},
                                                              {"realm", "*"},
                                                              {"username", who.username},
                                                              {"dataType", hashed ? 1 : 0},
                                                              {"data", hashed ? who.hash : who.password},
                                                              {"akaK", ""},
                                                              {"akaOp", ""},
                                                              {"akaAmf", ""}}}));
    ordered_json proxies = ordered_json::array();
    const std::string suffix = tcp ? ";transport=tcp" : "";
    // Proxy px gives "sip:px", with ";transport=tcp" added under TCP. Without a proxy, TCP names
    // the domain as the proxy, so that the transport is still stated.
    if (!who.proxy.empty()) {
        proxies.push_back("sip:" + who.proxy + suffix);
    } else if (tcp) {
        proxies.push_back("sip:" + who.domain + suffix);
    }
    // Written even when empty, so a proxy left from an earlier sign-in does not survive.
    account.set(config_path::proxies, std::move(proxies));
}

// Waits for the engine to have started, removes an active registration,
// registers `who` and refreshes the devices. Returns on 200; throws
// SipRegException with any other result, the time-out included. Returns
// early, doing nothing more, once the form went.
QCoro::Task<> LoginNotifier::performSipRegister(SipIdentity who) {
    const auto self = keepAlive();
    const auto port = ref().read(sipRegistrationPortProvider);
    auto starting = port->engineStarted();
    const bool started = co_await std::move(starting);
    if (!mounted()) co_return;
    // A start that failed outright has already thrown its own reason from the wait; this covers
    // only one that did not end in time.
    if (!started) throw timedOut(ref());
    if (port->registered()) {
        auto unregistering = port->unregister();
        const auto dropped = co_await std::move(unregistering);
        if (!mounted()) co_return;
        // An unanswered request to unregister is only logged, and its result code is not looked
        // at: the new registration goes ahead in any case.
        if (!dropped) logTimeOut();
    }
    appLog().debug("performing sip register");
    // An empty proxy field leaves the provider's earlier value in place.
    if (!who.proxy.empty()) ref().set(currentSipProxyProvider, who.proxy);
    const auto config = ref().read(accountConfigProvider);
    fillAccountConfig(*config, who, ref().read(settingsProvider)->transport());
    auto registering = port->registerAccount(config->text());
    const auto answer = co_await std::move(registering);
    if (!mounted()) co_return;
    // Comes before the answer is judged, so the devices are refreshed after a refused or
    // unanswered registration too.
    port->refreshDevices();
    if (!answer) {
        logTimeOut();
        throw timedOut(ref());
    }
    if (answer->code != telvox::PjsipStatusCode::pjsipScOk) throw SipRegException(answer->code, answer->reason);
}

}  // namespace corvala::auth
