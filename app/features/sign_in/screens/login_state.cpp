/*
 * Holds the values of one login form, the saved logins offered in its menus and the flag for a
 * pending automatic sign-in. The constructor reads and orders the saved logins, and begin() then
 * fills the fields from the first of them and starts initApp(). That brings up the SIP engine and
 * the notification centre where needed and at last queues auth() if an automatic sign-in is
 * pending. The setters emit changed() only when a value really differs, which keeps a view that
 * writes values back from looping.
 */
#include "app/features/sign_in/screens/login_state.h"

#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <utility>

#include "app/core/logging/app_log.h"
#include "app/features/notifications/state/notification_center.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/account/endpoint.h"
#include "app/session/account/nimbo_api.h"
#include "app/session/account/sign_in_flags.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "app/session/window/window_state_notifier.h"
#include "nimbo_api/client/api.h"
#include "nimbo_api/errors.h"
#include "platform/core/guarded.h"
#include "platform/state/scope.h"

namespace corvala::auth {
namespace {

using logging::appLog;


// The key of an "auth_data" entry as a setting holds it: an integer, or a
// numeric text as older versions wrote it. Anything else names no entry.
std::optional<store::Key> entryKeyIn(const store::Box& settings, std::string_view setting) {
    const store::Value value = settings.get(setting);
    if (value.is<std::int64_t>()) {
        const std::int64_t number = value.asInt();
        // A negative number or one above 4294967295 does not fit a key and falls through to no
        // entry, rather than being cut down to some other key.
        if (std::in_range<std::uint32_t>(number)) return store::Key(number);
    } else if (value.is<std::string>()) {
        const std::string& text = value.asText();
        std::uint32_t number = 0;
        // The whole text must be digits: "12" gives key 12, while "12a" stops before its end and
        // is refused. Empty and overflowing texts are refused too.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty()) return store::Key(number);
    }
    return std::nullopt;
}

}  // namespace

LoginState::Dependencies LoginState::Dependencies::ofApplication() {
    return {.authData = AppInstance::current().boxes().authData(), .deployment = Deployment::ofApplication()};
}

// The order matters: preselectedKey() searches the logins that readSavedLogins() loaded, and
// offerSavedLogins() relies on the key it found.
LoginState::LoginState(platform::state::Scope& scope, Dependencies dependencies, LoginOptions options,
                       QObject* parent)
    : QObject(parent), scope_(scope), dependencies_(std::move(dependencies)), options_(options), registration_(scope) {
    unregisteredUser_ = scope_.read(isUnregTrownProvider);
    readSavedLogins();
    api_ = scope_.read(apiProvider);
    const auto preselected = preselectedKey();
    offerSavedLogins(preselected);
    // In a dialog the caller's autoStart decides alone. On the login screen three things must
    // hold: a saved login is preselected, the first entry is not yet done, and the setting is on.
    autoLogin_ = options_.popup ? options_.autoStart
                                : preselected && !scope_.read(firstEntryDoneProvider) &&
                                      scope_.read(settingsProvider)->autoLogin();
    appLog().debug("initState end");
}

LoginState::~LoginState() = default;

void LoginState::readSavedLogins() {
    // Entries are copied, so the form works on its own list. Each must have a key, as it is
    // dereferenced here.
    for (const auto& entry : dependencies_.authData.values()) savedLogins_.push_back({*entry->key(), *entry});
    // A settings error is logged and costs only proxies for the menu; the form still opens.
    try {
        for (const auto& proxy : scope_.read(settingsProvider)->proxies()) {
            proxyList_.push_back(QString::fromStdString(proxy));
        }
    } catch (const SettingsError& error) {
        appLog().error(std::string("loginform: ") + error.what());
    }
}

// Dialogs and the login screen remember their last login under different settings. A key whose
// entry is no longer saved gives nothing, so a result is sure to be found in savedLogins_.
std::optional<store::Key> LoginState::preselectedKey() const {
    const auto key = entryKeyIn(scope_.read(settingsProvider)->box(),
                                options_.popup ? backingLastCredentialsKey : lastCredentialsKey);
    const bool saved = key && std::any_of(savedLogins_.begin(), savedLogins_.end(),
                                          [&](const SavedLogin& login) { return login.key == *key; });
    return saved ? key : std::nullopt;
}

// Orders the logins for the menus. With none saved it leaves the lists empty and the fields
// untouched.
void LoginState::offerSavedLogins(const std::optional<store::Key>& preselected) {
    if (savedLogins_.empty()) return;
    // Latest used first; logins with equal times keep the order they were read in.
    std::stable_sort(savedLogins_.begin(), savedLogins_.end(),
                     [](const SavedLogin& a, const SavedLogin& b) { return a.entry.used > b.entry.used; });
    if (preselected) {
        const auto chosen = std::find_if(savedLogins_.begin(), savedLogins_.end(),
                                         [&](const SavedLogin& login) { return login.key == *preselected; });
        // Moves the preselected login to the front and keeps the others in order: A, B, C, D with
        // C chosen becomes C, A, B, D. The key must be in the list, or chosen + 1 would run past
        // the end.
        std::rotate(savedLogins_.begin(), chosen, chosen + 1);
    }
    // Each domain is offered once, by its first login in this order, so picking a domain fills in
    // the preselected or latest used user there.
    for (const auto& login : savedLogins_) {
        const bool seen = std::any_of(savedDomains_.begin(), savedDomains_.end(),
                                      [&](const SavedLogin& offered) { return offered.entry.domain == login.entry.domain; });
        if (!seen) savedDomains_.push_back(login);
    }
    updateUsersInDomain(savedLogins_.front().entry.domain);
}

void LoginState::begin() {
    if (!options_.popup) setWindow();  // runs on by itself
    // The front entry is the preselected login, or else the latest used one.
    if (!savedLogins_.empty()) refreshControllers(savedLogins_.front().entry, true);
    starting_ = initApp();
}

std::shared_ptr<SipController> LoginState::sipController() const {
    // Only the main window's scope has one; screens shown elsewhere have no engine to start.
    try {
        return scope_.read(sipControllerProvider);
    } catch (const std::logic_error&) {
        return nullptr;
    }
}

// Starts the engine if no one has asked for that yet, then goes on to the automatic sign-in. An
// engine that is already requested skips straight to the last step.
QCoro::Task<> LoginState::initApp() {
    // The form may be destroyed during a co_await. This pointer lives in the coroutine's frame, so
    // it can still be tested afterwards, before any member is touched.
    const QPointer<LoginState> alive(this);
    appLog().debug("init app with onFirstEntry " + std::string(autoLogin_ ? "true" : "false") + " autoLogin " +
                   (scope_.read(settingsProvider)->autoLogin() ? "true" : "false") + " popup " +
                   (options_.popup ? "true" : "false"));
    const auto controller = sipController();
    if (controller && !controller->startRequested()) {
        const auto texts = scope_.read(textsProvider);
        emit loadingShown(texts.loading());
        appLog().debug("init app start");
        try {
            co_await controller->initSipCore();
        } catch (...) {
            appLog().error("loginform: the SIP engine did not start: " +
                           platform::describeException(std::current_exception()));
        }
        if (!alive) co_return;
        const auto centre = scope_.notifier(notificationCenterControllerProvider);
        const NotificationCenterState state = co_await centre->init();
        if (!alive) co_return;
        if (state == NotificationCenterState::error) emit alert(texts.attention(), texts.notificationServiceError());
        appLog().debug("init app end");
        // With an automatic sign-in to follow, the loading overlay stays up rather than vanishing
        // just before it.
        if (!autoLogin_) emit overlayDismissed();
    }
    // Queued with this object as context, so the call is dropped if the form goes away first.
    if (autoLogin_) QTimer::singleShot(0, this, &LoginState::auth);
}

bool LoginState::setText(QString& field, const QString& text) {
    if (field == text) return false;
    field = text;
    return true;
}

// An edit makes the marks from the last API answer out of date, so they are removed before
// changed() goes out.
void LoginState::fieldEdited(QString& field, const QString& text) {
    if (!setText(field, text)) return;
    removeAllErrors();
    emit changed();
}

void LoginState::setDomain(const QString& text) {
    if (!setText(domain_, text)) return;
    // The endpoint follows the domain and is set before changed(), so listeners already find the
    // new host.
    scope_.set(endpointProvider, dependencies_.deployment.apiHostFor(text));
    removeAllErrors();
    emit changed();
}

void LoginState::setUsername(const QString& text) { fieldEdited(username_, text); }

void LoginState::setPassword(const QString& text) { fieldEdited(password_, text); }

// Leaves the error marks alone, unlike the other text fields.
void LoginState::setProxy(const QString& text) {
    if (setText(proxy_, text)) emit changed();
}

// Compares before assigning and emits after, so a listener sees the new value and an equal one
// causes no signal.
template <typename T>
static void assign(LoginState& state, T& field, T value) {
    if (field == value) return;
    field = std::move(value);
    emit state.changed();
}

void LoginState::setRemember(bool remember) { assign(*this, remember_, remember); }
void LoginState::setObscurePassword(bool obscure) { assign(*this, obscurePassword_, obscure); }
void LoginState::setAutoLogin(bool pending) { assign(*this, autoLogin_, pending); }
void LoginState::setLoading(bool running) { assign(*this, loading_, running); }
void LoginState::setAutovalidate(bool always) { assign(*this, autovalidate_, always); }
void LoginState::setFieldErrors(std::vector<LoginErrorTypes> errors) { assign(*this, fieldErrors_, std::move(errors)); }
void LoginState::setCaptchaImage(std::optional<QString> image) { assign(*this, captchaImage_, std::move(image)); }
void LoginState::setCaptchaText(std::optional<QString> text) { assign(*this, captchaText_, std::move(text)); }

// An empty result means the field is not marked; otherwise the message names the field by its
// label.
std::optional<QString> LoginState::validateApiError(LoginErrorTypes member, const QString& label) const {
    if (std::find(fieldErrors_.begin(), fieldErrors_.end(), member) == fieldErrors_.end()) return std::nullopt;
    return scope_.read(textsProvider).loginFieldPleaseCheckValue(label);
}

void LoginState::removeError(LoginErrorTypes member) {
    const auto marked = std::find(fieldErrors_.begin(), fieldErrors_.end(), member);
    if (marked == fieldErrors_.end()) return;
    fieldErrors_.erase(marked);
    emit changed();
}

// Each mark that is set emits its own changed(): two marked fields give two signals, none gives
// none.
void LoginState::removeAllErrors() {
    using enum LoginErrorTypes;
    for (const auto member : {captcha, domain, endpoint, password, username}) removeError(member);
}

QCoro::Task<> LoginState::reloadCaptcha() {
    try {
        auto checking = api_->checkAuth();
        const nimbo::AuthData reply = co_await std::move(checking);
        // An empty picture in the reply becomes no picture. When the request throws, the picture
        // held so far stays.
        setCaptchaImage(reply.captchaImage.empty() ? std::nullopt
                                                   : std::optional(QString::fromStdString(reply.captchaImage)));
    } catch (const nimbo::ApiReturnedCodeException&) {
        emit toast(scope_.read(textsProvider).apiCaptchaIsRequiredCannotAutologin());
    } catch (const std::exception& error) {
        appLog().debug(std::string("loginform: captcha reload failed: ") + error.what());
    }
}

// Goes through the setters, so a different domain also moves the endpoint and old error marks go.
// An entry without a proxy empties that field.
void LoginState::refreshControllers(const SavedAuthData& entry, bool initial) {
    setDomain(QString::fromStdString(entry.domain));
    setUsername(QString::fromStdString(entry.username));
    setPassword(QString::fromStdString(entry.password));
    setProxy(QString::fromStdString(entry.proxy.value_or("")));
    // A picked login brings in another saved password, so it is hidden again even if the user had
    // the last one shown.
    if (!initial) setObscurePassword(true);
}

// The argument must not refer into domainUsers_, because that list is cleared before the domain is
// compared.
void LoginState::updateUsersInDomain(const std::string& domain) {
    domainUsers_.clear();
    std::copy_if(savedLogins_.begin(), savedLogins_.end(), std::back_inserter(domainUsers_),
                 [&](const SavedLogin& login) { return login.entry.domain == domain; });
    emit changed();
}

void LoginState::pickDomain(const SavedLogin& login) {
    updateUsersInDomain(login.entry.domain);
    refreshControllers(login.entry);
}

// Resets the shared value that the constructor reads, so a form made later does not report the
// same unregistration.
void LoginState::clearUnregistered() { scope_.set(isUnregTrownProvider, std::nullopt); }

// Dialogs leave the window's size alone.
void LoginState::windowStep(WindowSizeAction action, int pixels) {
    if (options_.popup) return;
    scope_.notifier(windowStateProvider)->changeWindowSizeRel(action, pixels);  // runs on by itself
}

// Contains no co_await, so nothing in it waits. The window leaves the maximized state before it
// gets its start size, and resizing is locked only after that.
QCoro::Task<> LoginState::setWindow() {
    WindowPort& window = AppInstance::current().window();
    const auto holder = scope_.notifier(windowStateProvider);
    window.unmaximize();
    holder->changeWindowSize(AppInstance::startWidth, AppInstance::startHeight);
    window.setResizable(false);
    window.setPreventClose(true);
    co_return;
}


}  // namespace corvala::auth
