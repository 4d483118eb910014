// The sign-in sequence of a login form: the reset before it, the PBX's
// sign-in, the saved login, the SIP registration, the per-role set-up and
// the one message every failure ends in.
#include <exception>
#include <functional>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/core/exceptions/app_exceptions.h"
#include "app/core/exceptions/failure_text.h"
#include "app/core/logging/app_log.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/history/state/history_controller.h"
#include "app/features/sign_in/state/login_notifier.h"
#include "app/features/sign_in/state/sip_register.h"
#include "app/features/sign_in/state/sip_registration_port.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/account/sign_in_flags.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "nimbo_api/client/api.h"
#include "nimbo_api/client/token_times.h"
#include "nimbo_api/errors.h"
#include "platform/core/guarded.h"
#include "platform/core/log_mask.h"
#include "platform/multiwindow/window_host.h"

namespace corvala::auth {
namespace {

using logging::appLog;

// Strips white space at both ends only; spaces inside the text stay.
std::string trimmedText(const QString& text) { return text.trimmed().toStdString(); }

// A reset step that fails is logged and does not hold the sign-in up.
void attempt(const char* step, const std::function<void()>& action) {
    // Covers only what the action does before it returns. A step that waits needs a try around its
    // own co_await, as in resetBeforeSignIn and closeSubWindows.
    try {
        action();
    } catch (...) {
        appLog().error(std::string("loginform: ") + step + " failed: " +
                       platform::describeException(std::current_exception()));
    }
}

// Asks the refusal for each known field key, so the marks come in the table's order whatever order
// the server used: errors for "domain" and "captcha" give captcha, then domain. Keys outside the
// table are passed over, and a refusal with none of them gives an empty list.
std::vector<LoginErrorTypes> marksOf(const nimbo::ApiReturnedCodeWithDetailsException& refusal) {
    using enum LoginErrorTypes;
    static constexpr std::pair<LoginErrorTypes, std::string_view> serverKeys[] = {
        {captcha, "captcha"}, {password, "password"}, {username, "username"}, {domain, "domain"}, {endpoint, "endpoint"}};
    std::vector<LoginErrorTypes> marks;
    for (const auto& [member, key] : serverKeys) {
        if (refusal.getFieldErrors(key)) marks.push_back(member);
    }
    return marks;
}

// The failures a sign-in expects are told to the user; any other is logged as well.
void logUnexpected(const std::exception_ptr& error) {
    // The exception is thrown again so that the handlers can sort it by type. The silent kinds
    // stand before AppException, because the first handler that fits wins and one derived from it
    // would otherwise be logged.
    try {
        std::rethrow_exception(error);
    } catch (const SipRegException&) {
    } catch (const nimbo::ApiReturnedCodeException&) {
    } catch (const nimbo::ApiRedirectException&) {
    } catch (const nimbo::RequestInternalError&) {
    } catch (const AppException& other) {
        appLog().error(std::string("loginform: some apiException ") + other.what());
    } catch (...) {
        appLog().error("loginform: system error" + platform::describeException(error));
    }
}

// The pointer must hold an exception, since rethrowing a null one is undefined; attemptOnce calls
// this only after a failure.
bool isRedirect(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const nimbo::ApiRedirectException&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// Starts one attempt and returns at its first wait. attemptRunning covers the stretch in which
// loading is still false: the panels are closed before startLoading, and a form that is not valid
// never gets that far.
void LoginNotifier::auth() {
    if (state().loading || state().attemptRunning) return;
    update([](LoginState& next) { next.attemptRunning = true; });
    signIn();  // runs on by itself
}

// Repeats attemptOnce while it asks for another run. The last run is told so and never asks again,
// which ends the loop: with redirectRestarts at 2 there would be at most three runs, numbered 0 to
// 2.
QCoro::Task<> LoginNotifier::signIn() {
    // Held by the coroutine's frame, so the notifier outlives every wait even when the form closes
    // meanwhile. mounted() is asked after each wait because the state may no longer be used then.
    const auto self = keepAlive();
    for (int run = 0;; ++run) {
        auto once = attemptOnce(run == redirectRestarts);
        const bool again = co_await std::move(once);
        if (!mounted()) co_return;
        if (!again) break;
    }
    update([](LoginState& next) { next.attemptRunning = false; });
}

void LoginNotifier::startLoading() {
    update([&](LoginState& next) { next.loading = true; });
    showOverlay(LoginOverlay::Kind::loading, ref().read(textsProvider).loading());
}

// Runs at the start of every attempt, a restart after a redirect included. It returns normally
// both when done and when the form went, so the caller has to ask mounted() itself.
QCoro::Task<> LoginNotifier::resetBeforeSignIn() {
    const auto self = keepAlive();
    attempt("clearing the queue counter", [&] { ref().notifier(operatorGroupQueuesSumProvider)->clear(); });
    for (const WebviewUrlType kind : {WebviewUrlType::operatorCard, WebviewUrlType::account, WebviewUrlType::invite}) {
        // Each kind has its own try, so panels of one kind that fail to close do not keep the next
        // kind open.
        try {
            const auto panels = ref().notifier(webviewIdsProvider(kind));
            co_await panels->closeAll();
        } catch (...) {
            appLog().error("loginform: closing the panels failed: " +
                           platform::describeException(std::current_exception()));
        }
        if (!mounted()) co_return;
    }
}

// The try encloses the whole loop: the first window that fails ends the closing, and the sign-in
// goes on after the log entry.
QCoro::Task<> LoginNotifier::closeSubWindows() {
    const auto self = keepAlive();
    try {
        auto& windows = AppInstance::current().windowHost();
        for (const int id : windows.childIds()) {
            if (id != -1) co_await windows.destroy(id);
            if (!mounted()) co_return;
        }
    } catch (...) {
        appLog().error("loginform: closing the sub-windows failed: " +
                       platform::describeException(std::current_exception()));
    }
}

// One run from the reset to the result. True asks signIn for another run and comes only from a
// redirect before the last run; success, a reported failure, a form that is not valid and a closed
// form all give false.
QCoro::Task<bool> LoginNotifier::attemptOnce(bool lastRun) {
    const auto self = keepAlive();
    co_await resetBeforeSignIn();
    if (!mounted()) co_return false;
    // Judged once, before the captcha text is trimmed and autovalidate is switched on; the same
    // verdict decides below whether the sign-in goes on.
    const bool valid = state().formValid(key_.popup());
    // An automatic sign-in goes ahead without a valid form. A manual one that will stop below must
    // not show the loading overlay, since nothing on that path would take it away.
    if (valid || state().autoLogin) startLoading();
    // Copied before the next wait, so typing during the sign-in does not change what is sent,
    // saved and registered. The password is trimmed like the rest.
    Fields fields{.domain = trimmedText(state().domain),
                  .username = trimmedText(state().username),
                  .password = trimmedText(state().password),
                  .proxy = trimmedText(state().proxy)};
    co_await closeSubWindows();
    if (!mounted()) co_return false;
    update([](LoginState& next) {
        if (next.captchaText) next.captchaText = next.captchaText->trimmed();
    });
    attempt("clearing the buddies", [&] { ref().read(sipRegistrationPortProvider)->clearBuddies(); });
    ref().set(isUnregTrownProvider, std::nullopt);
    attempt("leaving readiness", [&] { ref().read(callControlPortProvider)->readyToRecieveCalls(false); });
    // Set even when the attempt stops on the next line, so that a rejected form has it too.
    update([](LoginState& next) { next.autovalidate = true; });
    if (!valid && !state().autoLogin) co_return false;

    // Carries the failure out of the handler, so that a form that went is noticed before anything
    // is reported.
    std::exception_ptr error;
    try {
        auto signingIn = signInAt(std::move(fields));
        co_await std::move(signingIn);
    } catch (...) {
        error = std::current_exception();
    }
    if (!mounted()) co_return false;
    if (!error) {
        finishSignIn();
        co_return false;
    }
    // A redirect before the last run stays silent: no message, and the loading overlay remains
    // while the next run starts again from the reset.
    if (isRedirect(error) && !lastRun) co_return true;
    failed(error, lastRun);
    co_return false;
}

// Returns early, doing nothing more, once the form went.
QCoro::Task<> LoginNotifier::signInAt(Fields fields) {
    const auto self = keepAlive();
    const std::optional<QString> captchaText = state().captchaText;
    auto signingIn = api_->auth(fields.domain, fields.username, fields.password, ref().read(deviceInfoProvider),
                                captchaText ? std::optional(captchaText->toStdString()) : std::nullopt,
                                state().autoLogin);
    const nimbo::AuthData reply = co_await std::move(signingIn);
    if (!mounted()) co_return;
    const nlohmann::ordered_json claims = nimbo::jwtPayload(reply.token);
    appLog().debug("dbgr token is " + platform::maskJson(claims).dump());
    auto session = std::make_shared<AuthorizationData>(AuthorizationData::fromJson(claims));
    // These three are not left to the claims. They are filled in before the session is published,
    // so whoever listens to authorizationDataProvider finds them there.
    session->token = reply.token;
    session->refreshToken = reply.refreshToken;
    session->password = fields.password;
    ref().set(deployedBusAccountProvider, deployment_.busAccount);
    // Publishing the session empties every live buddy set, so this must come before the operator's
    // subscriptions below, or they would be lost from the sets.
    ref().set(authorizationDataProvider, session);

    // Saved once the PBX has accepted the login and before the registration, so the entry stays
    // even when the registrar then refuses.
    const store::Key entryKey = keepSavedLogin(fields);
    SipIdentity who{.username = fields.username,
                    .domain = fields.domain,
                    .password = fields.password,
                    .hash = reply.hash,
                    .proxy = fields.proxy};
    // Throws unless the registrar answers 200, so everything after it runs only for a registered
    // account.
    auto registering = performSipRegister(std::move(who));
    co_await std::move(registering);
    if (!mounted()) co_return;
    // A core without an application proxy leaves the token's claim in place.
    const std::string applicationProxy = ref().read(sipRegistrationPortProvider)->applicationProxy();
    if (!applicationProxy.empty()) session->applicationProxy = applicationProxy;

    // An operator follows three event packages of the domain itself. The bare domain has no "@",
    // so isInDomain leaves it out of the counted and stored subscriptions.
    if (session->isOperator) {
        using enum SipNotificationType;
        for (const auto type : {lostCalls, queueState, operatorMessages}) {
            ref().notifier(buddyStorageProvider(type))->buddyAction(session->domainName, true);
        }
    }
    for (const auto type : {CallType::all, CallType::inc, CallType::out, CallType::missing}) {
        ref().notifier(historyProvider(type))->reset(FirstPage::requested);
    }
    const auto settings = ref().read(settingsProvider);
    store::Box& settingsBox = settings->box();
    const bool remember = state().remember;
    // Without "remember" the first key is cleared, while the backing key names the entry used in
    // either case.
    settingsBox.put(lastCredentialsKey, remember ? store::Value(entryKey.integer()) : store::Value(nullptr));
    settingsBox.put(backingLastCredentialsKey, store::Value(entryKey.integer()));
    api_->scheduleTokenRefresh(reply.token);
    // An operator is not made ready here and keeps the false set before the sign-in.
    if (!session->isOperator) ref().read(callControlPortProvider)->readyToRecieveCalls(true);
    settings->preload();
    // The panel's browser comes up by itself: a panel that fails is the
    // panel's trouble, not the sign-in's.
    const WebviewId panel = ref().notifier(webviewIdsProvider(WebviewUrlType::account))->addWebview(std::nullopt);
    runUnawaited(ref().notifier(webviewStateProvider(panel))->initialize(), "opening the account panel");
}

// Finds the entry by exact user name and domain and updates it, or adds a new one, and returns its
// key. Without "remember" an empty password replaces one stored earlier, while the proxy is stored
// regardless.
store::Key LoginNotifier::keepSavedLogin(const Fields& fields) {
    const std::string password = state().remember ? fields.password : std::string();
    for (const store::Key& key : authData_.keys()) {
        const auto entry = authData_.get(key);
        if (entry->username != fields.username || entry->domain != fields.domain) continue;
        // Changes a copy and puts it back under the same key, so a holder of the old entry does
        // not see it change.
        auto updated = std::make_shared<SavedAuthData>(*entry);
        updated->used += 1;
        updated->proxy = fields.proxy;
        updated->password = password;
        authData_.put(key, updated);
        return key;
    }
    return store::Key(authData_.add(
        std::make_shared<SavedAuthData>(fields.domain, password, fields.proxy, fields.username, false, 0)));
}

// Ends an attempt: logs the failure if it is unexpected, chooses the text to show and puts the
// form back into an editable state.
void LoginNotifier::failed(const std::exception_ptr& error, bool lastRun) {
    logUnexpected(error);
    // Read before the update below sets autoLogin to false, as the wording depends on it.
    const bool automatic = state().autoLogin;
    // A PBX that keeps moving its endpoint is one that cannot be reached.
    const std::exception_ptr told = lastRun && isRedirect(error) ? std::make_exception_ptr(nimbo::RequestInternalError())
                                                                 : error;
    const auto toast = failureText(ref().read(textsProvider), told, QString::fromStdString(ref().read(nimboApiEndpointProvider)),
                                   automatic ? FailurePlace::automaticSignIn : FailurePlace::signIn);
    // Stays none unless the PBX sent details, and then the marks and picture already on the form
    // are kept. A refusal with details replaces both, and one without "captcha_image" removes the
    // old picture.
    std::optional<std::vector<LoginErrorTypes>> marks;
    std::optional<QString> picture;
    try {
        std::rethrow_exception(error);
    } catch (const nimbo::ApiReturnedCodeWithDetailsException& refusal) {
        marks = marksOf(refusal);
        if (const auto sent = refusal.getOtherError("captcha_image")) picture = QString::fromStdString(sent->message);
    } catch (...) {
    }
    update([&](LoginState& next) {
        next.loading = false;
        next.autoLogin = false;
        // The serial grows with each overlay, so the same text shown twice in a row still makes a
        // different state.
        next.overlay = {.kind = toast ? LoginOverlay::Kind::toast : LoginOverlay::Kind::none,
                        .text = toast.value_or(QString()),
                        .serial = next.overlay.serial + 1};
        if (marks) {
            next.fieldErrors = std::move(*marks);
            next.captchaImage = std::move(picture);
        }
    });
}

// firstEntryDoneProvider is set before signedIn, so whoever reacts to signedIn already finds it
// true.
void LoginNotifier::finishSignIn() {
    ref().set(firstEntryDoneProvider, true);
    update([](LoginState& next) {
        next.overlay = {.kind = LoginOverlay::Kind::none, .text = {}, .serial = next.overlay.serial + 1};
        next.signedIn = true;
    });
}

}  // namespace corvala::auth
