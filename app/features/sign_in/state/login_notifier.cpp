/*
 * Builds and edits the state of one login form and brings it up to the point of signing in. The
 * constructor loads the saved logins, puts them in offer order and decides whether an automatic
 * sign-in is due; begin() then fills the fields and starts initApp, which starts the SIP engine
 * where one is present and queues auth(). Edits replace the whole state through update(), and a
 * domain edit also moves the shared API endpoint. The coroutines keep the notifier alive and check
 * that it is still mounted after a wait, before they touch the state.
 */
#include "app/features/sign_in/state/login_notifier.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <utility>

#include "app/core/exceptions/failure_text.h"
#include "app/core/logging/app_log.h"
#include "app/features/notifications/state/notification_center.h"
#include "app/features/sign_in/state/sip_registration_port.h"
#include "app/session/account/endpoint.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/account/sign_in_flags.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/window/window_state_notifier.h"
#include "nimbo_api/client/api.h"
#include "platform/core/guarded.h"

namespace corvala::auth {
namespace {

using logging::appLog;

// The key of an "auth_data" entry as a setting holds it: an integer, or a
// numeric text as older versions wrote it. Anything else names no entry.
std::optional<store::Key> entryKeyIn(const store::Box& settings, std::string_view setting) {
    const store::Value value = settings.get(setting);
    if (value.is<std::int64_t>()) {
        const std::int64_t number = value.asInt();
        // A number outside 32 unsigned bits, such as -1 or 4294967296, falls through to no key
        // instead of being cut to a wrong one.
        if (std::in_range<std::uint32_t>(number)) return store::Key(number);
    } else if (value.is<std::string>()) {
        const std::string& text = value.asText();
        std::uint32_t number = 0;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        // The whole text has to be digits: "12" gives key 12, while "12a" stops early and " 12"
        // fails at the blank.
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return store::Key(number);
    }
    return std::nullopt;
}

const char* flag(bool value) { return value ? "true" : "false"; }

}  // namespace

LoginKey LoginKey::next(LoginPlace place) {
    // Counting starts at 1, so the default form number 0 is not handed out.
    static std::atomic<std::uint64_t> made{0};
    return {.form = ++made, .place = place};
}

LoginNotifier::LoginNotifier(platform::state::Ref& ref, LoginKey key)
    : Notifier(ref),
      key_(key),
      authData_(AppInstance::current().boxes().authData()),
      deployment_(Deployment::ofApplication()),
      api_(ref.read(apiProvider)) {
    // The state is built locally and set once. The order matters: the preselection is checked
    // against the logins just read, and the offer order needs the preselection.
    LoginState setUp;
    setUp.unregisteredUser = ref.read(isUnregTrownProvider);
    readSavedLogins(setUp);
    const auto preselected = preselectedKey(setUp.savedLogins);
    offerSavedLogins(setUp, preselected);
    // Among the dialogs only re-register signs in by itself. The login screen needs three things
    // together: a preselected login, no first entry done yet and the autoLogin setting.
    setUp.autoLogin = key_.popup() ? key_.place == LoginPlace::reRegister
                                   : preselected && !ref.read(firstEntryDoneProvider) &&
                                         ref.read(settingsProvider)->autoLogin();
    setState(std::move(setUp));
    appLog().debug("initState end");
}

LoginNotifier::~LoginNotifier() = default;

void LoginNotifier::readSavedLogins(LoginState& setUp) {
    for (const auto& entry : authData_.values()) setUp.savedLogins.push_back({*entry->key(), *entry});
    // A settings error costs only the proxy suggestions; the form still opens.
    try {
        for (const auto& proxy : ref().read(settingsProvider)->proxies()) {
            setUp.proxyList.push_back(QString::fromStdString(proxy));
        }
    } catch (const SettingsError& error) {
        appLog().error(std::string("loginform: ") + error.what());
    }
}

std::optional<store::Key> LoginNotifier::preselectedKey(const std::vector<SavedLogin>& saved) {
    const auto key = entryKeyIn(ref().read(settingsProvider)->box(),
                                key_.popup() ? backingLastCredentialsKey : lastCredentialsKey);
    // A key whose entry is no longer among the saved logins counts as none. offerSavedLogins
    // relies on this, since it uses the position it finds without checking for the end.
    const bool known = key && std::any_of(saved.begin(), saved.end(),
                                          [&](const SavedLogin& login) { return login.key == *key; });
    return known ? key : std::nullopt;
}

void LoginNotifier::offerSavedLogins(LoginState& setUp, const std::optional<store::Key>& preselected) {
    auto& saved = setUp.savedLogins;
    if (saved.empty()) return;
    // The highest `used` comes first, and equal ones keep the order in which they were read.
    std::stable_sort(saved.begin(), saved.end(),
                     [](const SavedLogin& a, const SavedLogin& b) { return a.entry.used > b.entry.used; });
    if (preselected) {
        const auto chosen = std::find_if(saved.begin(), saved.end(),
                                         [&](const SavedLogin& login) { return login.key == *preselected; });
        // Moves the preselected login to the front and leaves the rest in order: keys 5, 8, 3 with
        // 3 preselected become 3, 5, 8.
        std::rotate(saved.begin(), chosen, chosen + 1);
    }
    // Keeps the first login of each domain in offer order: domains a, b, a give the first a and
    // then b. The preselected login therefore stands for its own domain.
    for (const auto& login : saved) {
        const bool seen = std::any_of(setUp.savedDomains.begin(), setUp.savedDomains.end(),
                                      [&](const SavedLogin& offered) { return offered.entry.domain == login.entry.domain; });
        if (!seen) setUp.savedDomains.push_back(login);
    }
    // The front login is the one begin() puts into the fields, so the username menu has to start
    // with that login's domain.
    std::copy_if(saved.begin(), saved.end(), std::back_inserter(setUp.domainUsers),
                 [&](const SavedLogin& login) { return login.entry.domain == saved.front().entry.domain; });
}

void LoginNotifier::begin() {
    // A repeated call does nothing, so the window set-up and the engine start are not run twice
    // for one form.
    if (begun_) return;
    begun_ = true;
    if (!key_.popup()) setWindow();
    if (!state().savedLogins.empty()) refreshControllers(state().savedLogins.front().entry, true);
    initApp();  // runs on by itself
}

QCoro::Task<> LoginNotifier::initApp() {
    // Holds the notifier through the waits below, even if the form closes meanwhile.
    const auto self = keepAlive();
    appLog().debug(std::string("init app with onFirstEntry ") + flag(state().autoLogin) + " autoLogin " +
                   flag(ref().read(settingsProvider)->autoLogin()) + " popup " + flag(key_.popup()));
    std::shared_ptr<SipRegistrationPort> port;
    try {
        // Where the provider throws, the port stays null and the engine part is skipped; a due
        // automatic sign-in still follows.
        port = ref().read(sipRegistrationPortProvider);
    } catch (const std::logic_error&) {
        // Only the main window has an engine to start.
    }
    if (port && !port->engineStartRequested()) {
        const auto texts = ref().read(textsProvider);
        showOverlay(LoginOverlay::Kind::loading, texts.loading());
        appLog().debug("init app start");
        // A failed engine start is logged and does not end the set-up: the notification centre is
        // still initialised and the form still becomes usable.
        try {
            co_await port->startEngine();
        } catch (...) {
            appLog().error("loginform: the SIP engine did not start: " +
                           platform::describeException(std::current_exception()));
        }
        if (!mounted()) co_return;
        const auto centre = ref().notifier(notificationCenterControllerProvider);
        auto starting = centre->init();
        const NotificationCenterState started = co_await std::move(starting);
        if (!mounted()) co_return;
        if (started == NotificationCenterState::error) {
            update([&](LoginState& next) { next.alert = LoginAlert{texts.attention(), texts.notificationServiceError()}; });
        }
        appLog().debug("init app end");
        // With an automatic sign-in due, the loading overlay stays up, so the form does not flash
        // between the two steps.
        if (!state().autoLogin) showOverlay(LoginOverlay::Kind::none);
    }
    if (!state().autoLogin) co_return;
    // Queued, so that the form shows the first saved login before the sign-in reads it.
    const std::weak_ptr<LoginNotifier> weak = std::static_pointer_cast<LoginNotifier>(self);
    // The queued call holds only a weak pointer, so it does not prolong the life of a form that
    // closes first. In that case it finds nothing mounted and does nothing.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak] {
            const auto live = weak.lock();
            if (live && live->mounted()) platform::guarded([&] { live->auth(); }, "the automatic sign-in");
        },
        Qt::QueuedConnection);
}

void LoginNotifier::showOverlay(LoginOverlay::Kind kind, QString text) {
    update([&](LoginState& next) {
        // The new serial is taken from the overlay being replaced, so 4 becomes 5 and the states
        // differ even when kind and text are equal.
        next.overlay = {.kind = kind, .text = std::move(text), .serial = next.overlay.serial + 1};
    });
}

// Shared by the three required text fields, with the member pointer choosing which. Unchanged text
// returns early and so keeps the server's marks; a real edit removes all of them, not just this
// field's, because the refusal concerned the combination that was sent.
void LoginNotifier::fieldEdited(QString LoginState::*field, const QString& text) {
    if (state().*field == text) return;
    update([&](LoginState& next) {
        next.*field = text;
        next.fieldErrors.clear();
    });
}

void LoginNotifier::setDomain(const QString& text) {
    // The same text leaves the endpoint untouched as well as the marks.
    if (state().domain == text) return;
    // The endpoint moves before the state changes, so whoever reacts to the new domain already
    // finds its host.
    ref().set(endpointProvider, deployment_.apiHostFor(text));
    fieldEdited(&LoginState::domain, text);
}

void LoginNotifier::setUsername(const QString& text) { fieldEdited(&LoginState::username, text); }

void LoginNotifier::setPassword(const QString& text) { fieldEdited(&LoginState::password, text); }

// The proxy is not a field the server can mark, so editing it leaves the marks alone.
void LoginNotifier::setProxy(const QString& text) {
    update([&](LoginState& next) { next.proxy = text; });
}

void LoginNotifier::setRemember(bool remember) {
    update([&](LoginState& next) { next.remember = remember; });
}

void LoginNotifier::setObscurePassword(bool obscure) {
    update([&](LoginState& next) { next.obscurePassword = obscure; });
}

void LoginNotifier::setCaptchaText(const QString& text) {
    update([&](LoginState& next) {
        next.captchaText = text;
        next.fieldErrors.clear();
    });
}

void LoginNotifier::setFieldErrors(std::vector<LoginErrorTypes> errors) {
    update([&](LoginState& next) { next.fieldErrors = std::move(errors); });
}

std::optional<QString> LoginNotifier::validateApiError(LoginErrorTypes member, const QString& label) {
    // No value means no error line, which is different from an empty text.
    if (!state().marked(member)) return std::nullopt;
    return ref().read(textsProvider).loginFieldPleaseCheckValue(label);
}

void LoginNotifier::setCaptchaImage(std::optional<QString> image) {
    update([&](LoginState& next) {
        next.captchaImage = std::move(image);
        // Any new picture also ends the reloading display, whether a reload or a refusal brought
        // it.
        next.captchaReloading = false;
    });
}

QCoro::Task<> LoginNotifier::reloadCaptcha() {
    const auto self = keepAlive();
    update([](LoginState& next) { next.captchaReloading = true; });
    // Carries the failure out of the catch block, so that both kinds of outcome below share one
    // mounted check.
    std::exception_ptr failure;
    try {
        auto checking = api_->checkAuth();
        const nimbo::AuthData reply = co_await std::move(checking);
        if (!mounted()) co_return;
        // An empty picture in the reply means no captcha, which removes the one shown.
        setCaptchaImage(reply.captchaImage.empty() ? std::nullopt
                                                   : std::optional(QString::fromStdString(reply.captchaImage)));
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!mounted()) co_return;
    // Only the progress flag is reset; the old picture and the typed answer stay.
    update([](LoginState& next) { next.captchaReloading = false; });
    const auto toast = failureText(ref().read(textsProvider), failure, QString(), FailurePlace::captchaReload);
    if (toast) {
        showOverlay(LoginOverlay::Kind::toast, *toast);
    } else {
        appLog().debug("loginform: captcha reload failed: " + platform::describeException(failure));
    }
}

void LoginNotifier::refreshControllers(SavedAuthData entry, bool initial) {
    setDomain(QString::fromStdString(entry.domain));
    setUsername(QString::fromStdString(entry.username));
    setPassword(QString::fromStdString(entry.password));
    // An entry without a proxy writes an empty text, so the proxy of the login chosen before does
    // not linger.
    setProxy(QString::fromStdString(entry.proxy.value_or("")));
    // A login picked from a menu hides the password again, so a saved password does not appear in
    // clear because the user had revealed an earlier one.
    if (!initial) setObscurePassword(true);
}

void LoginNotifier::pickDomain(SavedLogin login) {
    update([&](LoginState& next) {
        next.domainUsers.clear();
        // Filtering the full list, not the current users, brings back logins that an earlier
        // domain choice left out, still in offer order.
        std::copy_if(next.savedLogins.begin(), next.savedLogins.end(), std::back_inserter(next.domainUsers),
                     [&](const SavedLogin& saved) { return saved.entry.domain == login.entry.domain; });
    });
    // The entry is moved only now, because the filter above still compares its domain.
    refreshControllers(std::move(login.entry), false);
}

void LoginNotifier::pickUser(SavedLogin login) { refreshControllers(std::move(login.entry), false); }

void LoginNotifier::clearUnregistered() {
    // Both copies have to go: the constructor reads the provider, so clearing only this form's
    // state would bring the notice back in the next form.
    ref().set(isUnregTrownProvider, std::nullopt);
    update([](LoginState& next) { next.unregisteredUser.reset(); });
}

void LoginNotifier::windowStep(WindowSizeAction action, int pixels) {
    if (key_.popup()) return;
    ref().notifier(windowStateProvider)->changeWindowSizeRel(action, pixels);  // runs on by itself
}

void LoginNotifier::setWindow() {
    WindowPort& window = AppInstance::current().window();
    // The window leaves the maximised state before the start size is requested, and resizing by
    // the user is turned off last.
    window.unmaximize();
    ref().notifier(windowStateProvider)->changeWindowSize(AppInstance::startWidth, AppInstance::startHeight);
    window.setResizable(false);
    window.setPreventClose(true);
}

}  // namespace corvala::auth
