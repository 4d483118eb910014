#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/box_store/record_box.h"
#include "app/core/storage/stored_records.h"
#include "app/features/sign_in/screens/deployment.h"
#include "app/features/sign_in/screens/sip_register.h"
#include "app/session/window/window_state.h"

namespace nimbo {
class Api;
}

namespace platform::state {
class Scope;
}

namespace corvala {
class SipController;
}

namespace corvala::auth {

// The fields a failed sign-in can mark as wrong.
enum class LoginErrorTypes { captcha, domain, endpoint, password, username };

// A saved login with the key of its "auth_data" entry.
struct SavedLogin {
    store::Key key;
    SavedAuthData entry;
};

struct LoginOptions {
    // Inside the settings dialogs: no window set-up, prefilled from
    // "backing_last_credentials".
    bool popup = false;
    // After a successful sign-in, before any navigation.
    std::function<void()> onSuccess{};
    // With popup: sign in at once with the prefilled login.
    bool autoStart = false;
};

// The settings that name the saved login to sign in with: the one of the
// last sign-in with "Remember me" (or null), and the last one whatever it was.
inline constexpr std::string_view lastCredentialsKey = "last_credentials";
inline constexpr std::string_view backingLastCredentialsKey = "backing_last_credentials";

// The values behind the login form, free of widgets. It is made with the
// saved logins in offer order and the login to preselect, decides whether an
// automatic sign-in is due, and keeps the four fields, their server marks and
// the captcha. Setting the domain, by the user or by the program, points the
// PBX API endpoint at the test or the production host. The view calls begin()
// once its signals are connected; `changed` then reports every change of the
// values below. GUI thread only.
class LoginState : public QObject {
    Q_OBJECT
public:
    struct Dependencies {
        // The box "auth_data".
        store::RecordBox<SavedAuthData> authData;
        Deployment deployment;

        // The main window's box and the deployment file of the installation.
        static Dependencies ofApplication();
    };

    LoginState(platform::state::Scope& scope, Dependencies dependencies, LoginOptions options,
               QObject* parent = nullptr);
    ~LoginState() override;

    const LoginOptions& options() const { return options_; }

    // The deferred part of the set-up: the login screen's window set-up and
    // the form filled from the first saved login.
    void begin();

    const QString& domain() const { return domain_; }
    void setDomain(const QString& text);
    const QString& username() const { return username_; }
    void setUsername(const QString& text);
    const QString& password() const { return password_; }
    void setPassword(const QString& text);
    const QString& proxy() const { return proxy_; }
    void setProxy(const QString& text);

    bool remember() const { return remember_; }
    void setRemember(bool remember);
    bool obscurePassword() const { return obscurePassword_; }
    void setObscurePassword(bool obscure);
    bool autoLogin() const { return autoLogin_; }
    void setAutoLogin(bool pending);
    bool loading() const { return loading_; }
    void setLoading(bool running);
    // Fields check themselves on every change (after the first attempt).
    bool autovalidate() const { return autovalidate_; }
    void setAutovalidate(bool always);

    const std::vector<LoginErrorTypes>& fieldErrors() const { return fieldErrors_; }
    void setFieldErrors(std::vector<LoginErrorTypes> errors);
    // The label + ": please check value" while the member is marked.
    std::optional<QString> validateApiError(LoginErrorTypes member, const QString& label) const;
    void removeError(LoginErrorTypes member);
    void removeAllErrors();

    // Base64, bare or as a data URL; none when no captcha is asked.
    const std::optional<QString>& captchaImage() const { return captchaImage_; }
    void setCaptchaImage(std::optional<QString> image);
    const std::optional<QString>& captchaText() const { return captchaText_; }
    void setCaptchaText(std::optional<QString> text);
    // A new picture from the PBX (GET /auth). Refused with a status: the
    // toast; any other failure is ignored. Never throws.
    QCoro::Task<> reloadCaptcha();

    const std::vector<SavedLogin>& savedLogins() const { return savedLogins_; }
    const std::vector<SavedLogin>& savedDomains() const { return savedDomains_; }
    const std::vector<SavedLogin>& domainUsers() const { return domainUsers_; }
    const std::vector<QString>& proxyList() const { return proxyList_; }

    void refreshControllers(const SavedAuthData& entry, bool initial = false);
    void updateUsersInDomain(const std::string& domain);
    // The domain menu's choice: that domain's users, then the entry.
    void pickDomain(const SavedLogin& login);

    // "user@domain" for the unregistration alert, taken at the set-up.
    const std::optional<std::string>& unregisteredUser() const { return unregisteredUser_; }
    void clearUnregistered();

    // Queues a relative step of the window's height; none in the dialogs.
    void windowStep(WindowSizeAction action, int pixels);
    // Un-maximises the window, sizes it to 360 by 625, fixes its size and
    // takes over its close button.
    QCoro::Task<> setWindow();

    // Starts the SIP core and the notification centre, once per process,
    // then the automatic sign-in when one is due.
    QCoro::Task<> initApp();

    // The sign-in: Login, Enter in any field, the automatic sign-in. Ignored
    // while one runs.
    void auth();
    bool attemptRunning() const { return attemptRunning_; }
    // Validates the form on screen: false when it is not shown. Set by the view.
    void setFormValidator(std::function<bool()> validate) { validateForm_ = std::move(validate); }
    // A PBX that keeps moving its endpoint is followed this many times per attempt.
    static constexpr int redirectRestarts = 3;

    const std::shared_ptr<nimbo::Api>& api() const { return api_; }

signals:
    void changed();
    // An error toast of the loading overlay.
    void toast(const QString& text);
    // The loading overlay with its text, and its end.
    void loadingShown(const QString& text);
    void overlayDismissed();
    // An error alert.
    void alert(const QString& title, const QString& text);
    // A sign-in attempt begins.
    void attemptStarted();
    // Signed in on the login screen: the home screen is next.
    void leaveForHome();

private:
    void readSavedLogins();
    std::optional<store::Key> preselectedKey() const;
    void offerSavedLogins(const std::optional<store::Key>& preselected);
    bool setText(QString& field, const QString& text);
    void fieldEdited(QString& field, const QString& text);

    std::shared_ptr<SipController> sipController() const;

    // The sign-in sequence (sign_in.cpp).
    QCoro::Task<> signIn();
    // One run; true when the PBX moved and the sequence starts again.
    QCoro::Task<bool> attemptOnce(bool lastRun);
    QCoro::Task<> resetBeforeSignIn();
    struct Fields {
        std::string domain;
        std::string username;
        std::string password;
        std::string proxy;
    };
    QCoro::Task<> signInAt(const Fields& fields);
    store::Key keepSavedLogin(const Fields& fields);
    void finishSignIn();
    void startLoading();
    void showError(const std::optional<QString>& text);

    platform::state::Scope& scope_;
    Dependencies dependencies_;
    LoginOptions options_;
    std::shared_ptr<nimbo::Api> api_;

    QString domain_;
    QString username_;
    QString password_;
    QString proxy_;
    bool remember_ = true;
    bool obscurePassword_ = true;
    bool autoLogin_ = false;
    bool loading_ = false;
    bool autovalidate_ = false;
    std::vector<LoginErrorTypes> fieldErrors_;
    std::optional<QString> captchaImage_;
    std::optional<QString> captchaText_;
    std::vector<SavedLogin> savedLogins_;
    std::vector<SavedLogin> savedDomains_;
    std::vector<SavedLogin> domainUsers_;
    std::vector<QString> proxyList_;
    std::optional<std::string> unregisteredUser_;
    std::function<bool()> validateForm_;
    SipRegistration registration_;
    bool attemptRunning_ = false;
    QCoro::Task<> attempt_;
    QCoro::Task<> starting_;
};

}  // namespace corvala::auth
