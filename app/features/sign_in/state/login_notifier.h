#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/box_store/record_box.h"
#include "app/features/sign_in/state/deployment.h"
#include "app/features/sign_in/state/login_state.h"
#include "app/session/window/window_state.h"
#include "platform/state/state.h"

namespace nimbo {
class Api;
}

namespace corvala::auth {

struct SipIdentity;

// The state of one login form, the login screen's or a settings dialog's,
// and the sign-in it runs. Made with the saved logins of "auth_data" in offer
// order and the login to preselect; it decides whether an automatic sign-in
// is due. Setting the domain, by the user or by the program, points the PBX
// API endpoint at the test or the production host of the deployment file.
// The form calls begin() once it is on screen.
//
// The state lives while its form watches it. Every operation that waits holds
// the notifier and, after each wait, goes on only while it is mounted: a form
// that closed while the PBX or the registrar was still to answer is never
// written to, and its sign-in stops where it was. One sign-in runs at a time.
// GUI thread only.
class LoginNotifier : public platform::state::Notifier<LoginState> {
public:
    // A PBX that keeps moving its endpoint is followed this many times per attempt.
    static constexpr int redirectRestarts = 3;

    LoginNotifier(platform::state::Ref& ref, LoginKey key);
    ~LoginNotifier() override;

    const LoginKey& key() const { return key_; }

    // The deferred part of the set-up: the login screen's window set-up, the
    // form filled from the first saved login, the engine's start and the
    // automatic sign-in when one is due.
    void begin();

    void setDomain(const QString& text);
    void setUsername(const QString& text);
    void setPassword(const QString& text);
    void setProxy(const QString& text);
    void setRemember(bool remember);
    void setObscurePassword(bool obscure);
    // The captcha's answer; an edit removes every server mark.
    void setCaptchaText(const QString& text);

    // The server's marks, as a refused sign-in sets them.
    void setFieldErrors(std::vector<LoginErrorTypes> errors);
    // The label + ": please check value" while the member is marked.
    std::optional<QString> validateApiError(LoginErrorTypes member, const QString& label);
    // A new captcha picture, as a refusal or a reload brings it; none takes it away.
    void setCaptchaImage(std::optional<QString> image);
    // A new picture from the PBX (GET /auth). Refused with a status: the
    // toast; any other failure is ignored. Never throws.
    QCoro::Task<> reloadCaptcha();

    // The domain menu's choice: that domain's users, then the entry.
    void pickDomain(SavedLogin login);
    // The username menu's choice.
    void pickUser(SavedLogin login);

    void clearUnregistered();
    // Queues a relative step of the window's height; none in the dialogs.
    void windowStep(WindowSizeAction action, int pixels);

    // The sign-in: Login, Enter in any field, the automatic sign-in. Ignored
    // while one runs or after one succeeded.
    void auth();

private:
    struct Fields {
        std::string domain;
        std::string username;
        std::string password;
        std::string proxy;
    };

    template <typename Change>
    void update(Change change) {
        LoginState next = state();
        change(next);
        setState(std::move(next));
    }
    void readSavedLogins(LoginState& setUp);
    std::optional<store::Key> preselectedKey(const std::vector<SavedLogin>& saved);
    void offerSavedLogins(LoginState& setUp, const std::optional<store::Key>& preselected);
    void fieldEdited(QString LoginState::*field, const QString& text);
    // Copies: the entry may be part of the state it replaces.
    void refreshControllers(SavedAuthData entry, bool initial);
    void showOverlay(LoginOverlay::Kind kind, QString text = {});

    void setWindow();
    QCoro::Task<> initApp();

    // The sign-in sequence (sign_in.cpp).
    QCoro::Task<> signIn();
    // One run; true when the PBX moved and the sequence starts again.
    QCoro::Task<bool> attemptOnce(bool lastRun);
    QCoro::Task<> resetBeforeSignIn();
    QCoro::Task<> closeSubWindows();
    QCoro::Task<> signInAt(Fields fields);
    store::Key keepSavedLogin(const Fields& fields);
    void startLoading();
    void failed(const std::exception_ptr& error, bool lastRun);
    void finishSignIn();

    // The SIP registration of a sign-in (sip_register.cpp).
    QCoro::Task<> performSipRegister(SipIdentity who);

    LoginKey key_;
    store::RecordBox<SavedAuthData> authData_;
    Deployment deployment_;
    std::shared_ptr<nimbo::Api> api_;
    bool begun_ = false;
};

inline const auto loginStateProvider = platform::state::notifierFamily<LoginKey, LoginNotifier>(
    {.autoDispose = true, .name = "loginStateProvider"});

}  // namespace corvala::auth
