/*
 * Registers the signed-in user with the SIP registrar and turns status events into results that
 * can be awaited. perform() waits for the engine, ends an active registration, fills the account
 * document and sends it. The answer comes through received(), which completes the waiter that
 * awaitResult() has placed in waiter_. There is one such slot, so requests must follow one
 * another. The engine's start and each request are limited by answerLimit, and a failure reaches
 * the caller as an exception.
 */
#include "app/features/sign_in/screens/sip_register.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "app/core/exceptions/app_exceptions.h"
#include "app/core/logging/app_log.h"
#include "app/services/devices/app_devices.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/config_document.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/settings/sip_config_documents.h"
#include "app/session/settings/sip_config_providers.h"
#include "platform/core/enum_table.h"
#include "platform/core/guarded.h"
#include "platform/finishes_within.h"
#include "telvox/console.h"
#include "telvox/pjproject_binds/account.h"

namespace corvala::auth {

using logging::appLog;
using nlohmann::ordered_json;

// Only the exact text "TCP" selects TCP. For domain "pbx" and no proxy, TCP gives the single proxy
// "sip:pbx;transport=tcp", while any other transport gives an empty list. The list is written even
// when empty, so proxies of an earlier login do not remain in the document.
void fillAccountConfig(ConfigDocument& account, const SipIdentity& who, const std::string& transport) {
    const bool tcp = transport == "TCP";
    account.set(config_path::idUri, "sip:" + who.username + "@" + who.domain);
    account.set(config_path::registrarUri, "sip:" + who.domain);
    const bool hashed = !who.hash.empty();
    // The PBX's hash is preferred over the password; dataType tells SIP which of the two data
    // holds, 1 for the hash and 0 for the plain password.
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
    if (!who.proxy.empty()) {
        proxies.push_back("sip:" + who.proxy + suffix);
    } else if (tcp) {
        proxies.push_back("sip:" + who.domain + suffix);
    }
    account.set(config_path::proxies, std::move(proxies));
}

SipRegistration::SipRegistration(platform::state::Scope& scope)
    : scope_(scope),
      listening_(scope.listen(sipRegStatusProvider,
                              [this](const std::optional<SipRegStatus>& status) { received(status); })) {}

void SipRegistration::received(const std::optional<SipRegStatus>& status) {
    if (!status) return;
    const telvox::OnRegStateParam& result = status->param;
    telvox::printLine("regdbgr -> code " + platform::enumText(result.code) + ", exp " +
                      std::to_string(result.expiration) + " status " + std::to_string(result.status));
    // A status that nobody waits for is only printed. Otherwise it ends the wait whatever its
    // code, and perform() judges the result.
    if (waiter_) waiter_->complete(result);
}

// Has the shape of a registrar's answer, so perform() needs no separate path for silence.
telvox::OnRegStateParam SipRegistration::timedOut() const {
    return {.reason = scope_.read(textsProvider).loginSipRegisterTakesTooLongTime().toStdString(),
            .code = telvox::PjsipStatusCode::pjsipScInternalServerError};
}

QCoro::Task<telvox::OnRegStateParam> SipRegistration::awaitResult(const std::function<void()>& request) {
    const auto waiter = std::make_shared<platform::Completion<telvox::OnRegStateParam>>();
    // Must be in place before request() runs: a status that arrives during that call would
    // otherwise find no waiter and be lost.
    waiter_ = waiter;
    const platform::TimerHandle timer = platform::scheduler().singleShot(answerLimit, [this, waiter] {
        appLog().error("too long to wait for sip register, aborting...");
        waiter->complete(timedOut());
    });
    try {
        request();
    } catch (...) {
        // A request that threw gets no answer, so its waiter must not catch a later status.
        waiter_.reset();
        throw;
    }
    const telvox::OnRegStateParam result = co_await *waiter;
    // A newer request may have put its own waiter here during the wait; that one must stay.
    if (waiter_ == waiter) waiter_.reset();
    co_return result;
}

// A start that outlasts the limit ends the registration as a registrar that
// never answers would; one that failed ends it with the failure's text.
QCoro::Task<> SipRegistration::awaitEngine() {
    const auto start = scope_.read(sipControllerProvider)->engineStart();
    if (start->succeeded()) co_return;
    // The handle is passed as a parameter because a coroutine keeps its parameters in its own
    // frame. A capture would be gone with the temporary lambda once this line ends.
    auto starting = [](auto start) -> QCoro::Task<> { co_await *start; }(start);
    bool started = false;
    std::optional<std::string> failure;
    try {
        started = co_await platform::finishesWithin(std::move(starting), answerLimit);
    } catch (...) {
        failure = platform::describeException(std::current_exception());
        appLog().error("performing sip register without a SIP engine: " + *failure);
    }
    // A start that failed and one that took too long both arrive here with the same code; only the
    // text differs.
    if (!started) {
        const telvox::OnRegStateParam result = timedOut();
        // A start that failed tells the login screen why.
        throw SipRegException(result.code, failure.value_or(result.reason));
    }
}

QCoro::Task<> SipRegistration::perform(SipIdentity who) {
    co_await awaitEngine();
    const auto controller = scope_.read(sipControllerProvider);
    telvox::Account& account = controller->account();
    if (account.isValid() && account.getInfo().regIsActive) {
        const std::function<void()> unregister = [&account] { account.setRegistration(false); };
        // Waiting here keeps the status of the unregistration from being taken for the answer to
        // the new registration. The outcome is not looked at, so even a timeout lets the sign-in
        // go on.
        co_await awaitResult(unregister);
    }
    appLog().debug("performing sip register");
    if (!who.proxy.empty()) scope_.set(currentSipProxyProvider, who.proxy);
    const auto config = scope_.read(accountConfigProvider);
    fillAccountConfig(*config, who, scope_.read(settingsProvider)->transport());
    // Named because the request below refers to it.
    const std::string text = config->text();
    const std::function<void()> request = [&controller, &text] { controller->registerAccount(text); };
    const telvox::OnRegStateParam result = co_await awaitResult(request);
    // Done before the result is judged, so the devices are refreshed after a refusal too.
    const auto devices = scope_.notifier(appDevicesProvider);
    devices->update();
    devices->databasePreload();
    if (result.code != telvox::PjsipStatusCode::pjsipScOk) throw SipRegException(result.code, result.reason);
}

}  // namespace corvala::auth
