#pragma once

#include <QWidget>
#include <memory>

#include "app/features/sign_in/screens/login_state.h"
#include "platform/overlays/alert_host.h"

namespace platform::overlays {
class LoadingOverlay;
}

namespace corvala::auth {

class LoginForm;

// The login screen (route "/login") and, as a popup, the content of the
// settings' "Re-register" and "Change current user" dialogs. On the screen
// the form stands centred with the version badge in the top right corner,
// or, while an automatic sign-in is pending, a plain dark background; the
// popup shows the form alone. Once in its window it raises the alert of an
// automatic unregistration, when there was one, and fills the form from the
// first saved login. It shows the sign-in's overlay, toasts and alerts, and
// after a sign-in on the screen goes to the home route.
class Login : public QWidget {
    Q_OBJECT
public:
    Login(platform::state::Scope& scope, LoginState::Dependencies dependencies, LoginOptions options,
          QWidget* parent = nullptr);
    ~Login() override;

    LoginState& state() { return *state_; }
    LoginForm& form() { return *form_; }
    // The unregistration alert while it is open.
    const platform::overlays::AlertHandle& unregistrationAlert() const { return unregistrationAlert_; }
    // The version badge; null in the popup.
    QWidget* versionBadge() const { return badge_; }

private:
    void begin();
    void showUnregistration();
    void sync();
    platform::overlays::LoadingOverlay& overlay();
    void goHome();

    platform::state::Scope& scope_;
    std::unique_ptr<LoginState> state_;
    LoginForm* form_;
    QWidget* badge_ = nullptr;
    platform::overlays::AlertHandle unregistrationAlert_;
};

}  // namespace corvala::auth
