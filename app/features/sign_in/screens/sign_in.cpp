// The sign-in sequence of the login state: the reset before it, the PBX's
// sign-in, the saved login, the SIP registration, the per-role set-up and
// the one message every failure ends in.
#include <QTimer>
#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/core/exceptions/app_exceptions.h"
#include "app/core/logging/app_log.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/sign_in/screens/login_state.h"
#include "app/session/account/sign_in_flags.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"

#include <QPointer>
#include "app/features/calls/state/call_control_port.h"
#include "app/features/history/state/history_controller.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/account/endpoint.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/settings/settings_provider.h"
#include "nimbo_api/client/api.h"
#include "nimbo_api/client/token_times.h"
#include "nimbo_api/errors.h"
#include "platform/core/enum_table.h"
#include "platform/core/guarded.h"
#include "platform/core/log_mask.h"
#include "platform/multiwindow/window_host.h"
#include "platform/state/scope.h"
#include "telvox/pjproject_binds/endpoint.h"

namespace corvala::auth {
namespace {

using logging::appLog;


// All four fields pass through here, the password included, so " anna " is sent, saved and
// registered as "anna".
std::string trimmedText(const QString& text) { return text.trimmed().toStdString(); }

// A reset step that fails is logged and does not hold the sign-in up.
void attempt(const char* step, const std::function<void()>& action) {
    // Suits only steps that end within the call: the action is a plain function and cannot wait
    // for a task, which is why closing the panels has its own try block.
    try {
        action();
    } catch (...) {
        appLog().error(std::string("loginform: ") + step + " failed: " +
                       platform::describeException(std::current_exception()));
    }
}

// How a failed run ends on the form.
struct Failure {
    // Set only for a redirect on a run that is not the last; the toast is then left empty.
    bool restart = false;
    // Stays empty for a refusal with details, where the marks speak for themselves, except when an
    // automatic sign-in meets a captcha.
    std::optional<QString> toast;
    // Only for a refusal with field errors.
    std::optional<std::vector<LoginErrorTypes>> marks;
    // Reaches the form only together with marks.
    std::optional<QString> captchaImage;
};

// The marks come out in the order of the table, not in the server's order, and keys outside the
// table are ignored. A refusal with none of these keys gives an empty list, which still replaces
// the earlier marks on the form.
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

}  // namespace

void LoginState::auth() {
    if (loading_ || attemptRunning_) return;
    // Set before signIn() is called, because a QCoro task runs at once up to its first wait. A
    // second Enter during that wait is then turned away by the guard above.
    attemptRunning_ = true;
    emit attemptStarted();
    attempt_ = signIn();
}

// The login screen can go (its window closed, the tour's scene ended) while
// an attempt waits for the PBX or the registrar: every step after a wait
// first checks that the screen still lives.
QCoro::Task<> LoginState::signIn() {
    const QPointer<LoginState> self(this);
    // With redirectRestarts at 3 there are at most four runs, 0 to 3. Run 3 is told that it is the
    // last and turns a further redirect into an error instead of asking for another run.
    for (int run = 0;; ++run) {
        const bool again = co_await attemptOnce(run == redirectRestarts);
        if (!self) co_return;
        if (!again) break;
    }
    // Reached after a success, a reported failure and a form that did not validate alike, so the
    // user can try again.
    attemptRunning_ = false;
}

void LoginState::startLoading() {
    setLoading(true);
    // After a redirect the overlay of the previous run is still up, so it is dismissed before the
    // new one is announced.
    emit overlayDismissed();
    emit loadingShown(scope_.read(textsProvider).loading());
}

// Ends the loading state of a failed attempt. It also drops autoLogin_, so the next attempt is an
// ordinary one that needs a valid form. Without a text the overlay goes and no toast follows. Both
// flags are written directly, so that `changed` reports them together.
void LoginState::showError(const std::optional<QString>& text) {
    loading_ = false;
    autoLogin_ = false;
    emit changed();
    emit overlayDismissed();
    if (text) emit toast(*text);
}

QCoro::Task<> LoginState::resetBeforeSignIn() {
    const QPointer<LoginState> self(this);
    attempt("clearing the queue counter", [&] { scope_.notifier(operatorGroupQueuesSumProvider)->clear(); });
    for (const WebviewUrlType kind : {WebviewUrlType::operatorCard, WebviewUrlType::account, WebviewUrlType::invite}) {
        // Each kind of panel has its own try block, so a kind that fails to close does not keep
        // the others open.
        try {
            const auto panels = scope_.notifier(webviewIdsProvider(kind));
            co_await panels->closeAll();
            if (!self) co_return;
        } catch (...) {
            appLog().error("loginform: closing the panels failed: " +
                           platform::describeException(std::current_exception()));
        }
    }
}

// One run clears what the previous session left, checks the form, copies the fields and hands them
// to signInAt(). Whatever that throws is translated here into a Failure, which either asks for
// another run or goes to the form through showError().
QCoro::Task<bool> LoginState::attemptOnce(bool lastRun) {
    const QPointer<LoginState> self(this);
    co_await resetBeforeSignIn();
    if (!self) co_return false;
    // Without a validator the form counts as invalid. The automatic sign-in goes on regardless,
    // since it works from the prefilled values and does not depend on the form being shown.
    const bool valid = validateForm_ && validateForm_();
    if (valid || autoLogin_) startLoading();
    // Copied before the sub-windows are waited for, so edits made in the meantime do not count.
    // The PBX, the saved login and the registrar then all get the same values.
    const Fields fields{.domain = trimmedText(domain_),
                        .username = trimmedText(username_),
                        .password = trimmedText(password_),
                        .proxy = trimmedText(proxy_)};
    try {
        auto& windows = AppInstance::current().windowHost();
        for (const int id : windows.childIds()) {
            if (id != -1) co_await windows.destroy(id);
            if (!self) co_return false;
        }
    } catch (...) {
        appLog().error("loginform: closing the sub-windows failed: " +
                       platform::describeException(std::current_exception()));
    }
    if (captchaText_) captchaText_ = captchaText_->trimmed();
    attempt("clearing the buddies", [&] { scope_.read(sipControllerProvider)->clearBuddies(); });
    scope_.set(isUnregTrownProvider, std::nullopt);
    // Readiness for calls is withdrawn for the length of the attempt; signInAt() gives it back
    // once the registration has succeeded, unless the session is an operator's.
    attempt("leaving readiness", [&] { scope_.read(callControlPortProvider)->readyToRecieveCalls(false); });
    // Has to come before the early return below: a form that fails its first check is the very one
    // whose fields should start checking themselves.
    setAutovalidate(true);
    // The reset above has already happened by now, also for a form that is turned away here. No
    // overlay has to be taken down, because the same condition kept startLoading() from running.
    if (!valid && !autoLogin_) co_return false;

    // The exception is carried out of the handler so that one check of self covers success and
    // failure, before anything below touches a member.
    std::exception_ptr error;
    try {
        co_await signInAt(fields);
    } catch (...) {
        error = std::current_exception();
    }
    if (!self) co_return false;
    if (!error) {
        // Deferred to the event loop, so that this coroutine and signIn() have ended and
        // attemptRunning_ is false before the callback or the navigation can take the screen away.
        // With this object as the timer's context, the call is dropped if the screen goes first.
        QTimer::singleShot(0, this, &LoginState::finishSignIn);
        co_return false;
    }

    const auto texts = scope_.read(textsProvider);
    Failure failure;
    try {
        std::rethrow_exception(error);
    } catch (const SipRegException& refusal) {
        failure.toast = texts.loginSipRegisterErrorCodeDetailedDetailed(
            QString::fromStdString(platform::enumText(refusal.code())), QString::fromStdString(refusal.reason()));
    } catch (const nimbo::ApiReturnedCodeWithDetailsException& refusal) {
        failure.marks = marksOf(refusal);
        if (const auto picture = refusal.getOtherError("captcha_image")) {
            failure.captchaImage = QString::fromStdString(picture->message);
        }
        // An automatic sign-in cannot answer a captcha, so the toast explains why the user has to
        // step in. In a manual attempt the picture on the form is enough.
        if (autoLogin_ && failure.captchaImage) {
            failure.toast = texts.loginUnableToAuthenticateUsingSavedDataCaptchaIsRequired();
        }
    } catch (const nimbo::ApiReturnedCodeException& refusal) {
        failure.toast = texts.loginErrorLoadingDataFromApiErorrCodeField(refusal.statusCode());
    } catch (const nimbo::ApiRedirectException&) {
        // While runs are left a redirect is silent; on the last one it reads like an endpoint that
        // cannot be reached.
        failure.restart = !lastRun;
        if (lastRun) failure.toast = QStringLiteral("Error connecting to ") +
                                     QString::fromStdString(scope_.read(nimboApiEndpointProvider));
    } catch (const nimbo::RequestInternalError&) {
        failure.toast =
            QStringLiteral("Error connecting to ") + QString::fromStdString(scope_.read(nimboApiEndpointProvider));
    } catch (const AppException& other) {
        appLog().error(std::string("loginform: some apiException ") + other.what());
        failure.toast = texts.apiSystemErrorDuringAuthenticationPleaseContactDeveloper();
    } catch (...) {
        appLog().error("loginform: system error" + platform::describeException(std::current_exception()));
        failure.toast = texts.apiSystemErrorDuringAuthenticationPleaseContactDeveloper();
    }
    // Leaves before showError(), which would clear loading_ and autoLogin_. An automatic sign-in
    // has to stay automatic on the next run, or an invalid form would stop it.
    if (failure.restart) co_return true;
    showError(failure.toast);
    // showError() has already sent `changed`, so the marks need a second one. A refusal without a
    // picture removes the one on the form, while other kinds of failure leave marks and picture as
    // they are.
    if (failure.marks) {
        fieldErrors_ = std::move(*failure.marks);
        captchaImage_ = std::move(failure.captchaImage);
        emit changed();
    }
    co_return false;
}

// The steps build on each other: the token's claims make the session, the saved login supplies the
// key for the settings, and the per-role set-up waits for the registration. Failures are not
// handled here but thrown to attemptOnce(). After each wait self is checked again before a member
// is used.
QCoro::Task<> LoginState::signInAt(const Fields& fields) {
    const QPointer<LoginState> self(this);
    auto signingIn = api_->auth(fields.domain, fields.username, fields.password, scope_.read(deviceInfoProvider),
                                captchaText_ ? std::optional(captchaText_->toStdString()) : std::nullopt, autoLogin_);
    const nimbo::AuthData reply = co_await std::move(signingIn);
    if (!self) co_return;
    const nlohmann::ordered_json claims = nimbo::jwtPayload(reply.token);
    appLog().debug("dbgr token is " + platform::maskJson(claims).dump());
    // The claims give the session its base; both tokens and the typed password are added before
    // the provider publishes it.
    auto session = std::make_shared<AuthorizationData>(AuthorizationData::fromJson(claims));
    session->token = reply.token;
    session->refreshToken = reply.refreshToken;
    session->password = fields.password;
    scope_.set(authorizationDataProvider, session);

    // Saved as soon as the PBX accepts the login, before the registrar answers. If the
    // registration then fails, the entry stays but the settings below still name the earlier
    // login.
    const store::Key entryKey = keepSavedLogin(fields);
    // Named: g++ 12 destroys a braced temporary argument of a co_await twice.
    SipIdentity who{.username = fields.username,
                    .domain = fields.domain,
                    .password = fields.password,
                    .hash = reply.hash,
                    .proxy = fields.proxy};
    auto registering = registration_.perform(std::move(who));
    co_await std::move(registering);
    if (!self) co_return;
    // A core without an application proxy leaves the token's claim in place.
    const std::string applicationProxy = telvox::Endpoint::applicationProxy();
    if (!applicationProxy.empty()) session->applicationProxy = applicationProxy;

    if (session->isOperator) {
        using enum SipNotificationType;
        for (const auto type : {lostCalls, queueState, operatorMessages}) {
            scope_.notifier(buddyStorageProvider(type))->buddyAction(session->domainName, true);
        }
    }
    for (const auto type : {CallType::all, CallType::inc, CallType::out, CallType::missing}) {
        scope_.notifier(historyProvider(type))->reset(FirstPage::requested);
    }
    const auto settings = scope_.read(settingsProvider);
    store::Box& settingsBox = settings->box();
    // For an entry with key 4, "Remember me" writes 4 to both settings; without it the first
    // becomes null and the second is still 4, so the dialogs can prefill the login.
    settingsBox.put(lastCredentialsKey, remember_ ? store::Value(entryKey.integer()) : store::Value(nullptr));
    settingsBox.put(backingLastCredentialsKey, store::Value(entryKey.integer()));
    api_->scheduleTokenRefresh(reply.token);
    // Comes after the registration, so calls are not accepted on an account that the registrar has
    // refused.
    if (!session->isOperator) scope_.read(callControlPortProvider)->readyToRecieveCalls(true);
    settings->preload();
    // The panel's browser comes up by itself: a panel that fails is the
    // panel's trouble, not the sign-in's.
    const WebviewId panel = scope_.notifier(webviewIdsProvider(WebviewUrlType::account))->addWebview(std::nullopt);
    runUnawaited(scope_.notifier(webviewStateProvider(panel))->initialize(), "opening the account panel");
    co_return;
}

// Username and domain together identify a login, so the same user on another domain gets an entry
// of its own. A match keeps its key, counts one more use and takes the new proxy. Without
// "Remember me" the entry is kept with an empty password, which also wipes one saved earlier.
store::Key LoginState::keepSavedLogin(const Fields& fields) {
    auto& box = dependencies_.authData;
    const std::string password = remember_ ? fields.password : std::string();
    for (const store::Key& key : box.keys()) {
        const auto entry = box.get(key);
        if (entry->username != fields.username || entry->domain != fields.domain) continue;
        // The change is made on a copy and then put back under the same key, so the box takes it
        // as a new value.
        auto updated = std::make_shared<SavedAuthData>(*entry);
        updated->used += 1;
        updated->proxy = fields.proxy;
        updated->password = password;
        box.put(key, updated);
        return key;
    }
    return store::Key(box.add(
        std::make_shared<SavedAuthData>(fields.domain, password, fields.proxy, fields.username, false, 0)));
}

// Runs from the event loop after a successful attempt. firstEntryDoneProvider is set first, so the
// callback and the home screen both find it true.
void LoginState::finishSignIn() {
    scope_.set(firstEntryDoneProvider, true);
    emit overlayDismissed();
    if (options_.onSuccess) options_.onSuccess();
    if (!options_.popup) emit leaveForHome();
}

}  // namespace corvala::auth
