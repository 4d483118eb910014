#pragma once

#include <QWidget>
#include <functional>
#include <memory>

#include "app/features/sign_in/state/login_notifier.h"
#include "platform/overlays/alert_host.h"

namespace platform::overlays {
class LoadingOverlay;
}

namespace corvala::auth {

class LoginForm;

// The login screen (route "/login") and the content of the settings'
// "Re-register" and "Change current user" dialogs: a view of one form's
// state (loginStateProvider), which it makes and which goes with it. On the
// screen the form stands centred with the version badge in the top right
// corner, or, while an automatic sign-in is pending, a plain dark background;
// a dialog shows the form alone. Once in its window it raises the alert of an
// automatic unregistration, when there was one, and starts the state. It
// shows the state's overlay, toasts and alerts on its window; after a sign-in
// it calls onSuccess and, on the screen, goes to the home route.
class Login : public QWidget {
    Q_OBJECT
public:
    Login(platform::state::Scope& scope, LoginPlace place, std::function<void()> onSuccess = {},
          QWidget* parent = nullptr);
    ~Login() override;

    LoginNotifier& notifier() { return *notifier_; }
    const LoginState& state() const { return notifier_->state(); }
    LoginForm& form() { return *form_; }
    // The unregistration alert while it is open.
    const platform::overlays::AlertHandle& unregistrationAlert() const { return unregistrationAlert_; }
    // The version badge; null in a dialog.
    QWidget* versionBadge() const { return badge_; }

private:
    void begin();
    void showUnregistration();
    void changed(const LoginState* previous, const LoginState& next);
    void showFormOrBackground(const LoginState& state);
    void showOverlay(const LoginOverlay& overlay);
    platform::overlays::LoadingOverlay& overlay();
    void goHome();

    platform::state::Scope& scope_;
    LoginKey key_;
    std::function<void()> onSuccess_;
    std::shared_ptr<LoginNotifier> notifier_;
    LoginForm* form_;
    QWidget* badge_ = nullptr;
    platform::overlays::AlertHandle unregistrationAlert_;
};

}  // namespace corvala::auth
