#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "app/features/sign_in/state/login_notifier.h"

class QAbstractButton;
class QCheckBox;
class QLabel;
class QPushButton;
class QToolButton;

namespace platform::state {
class Scope;
}

namespace corvala::auth {

class Captcha;
class LoginTextField;

// The login form over its state: the title (login screen only), domain,
// username, password and proxy fields with their menus and the eye,
// "Remember me", the captcha block, the Login button and the logo. It shows
// what the state holds and hands every edit, pick and press to the state's
// notifier. The fields check themselves on validate() and, once the state
// says so, on every change. The domain field takes the focus. Its texts
// follow the language.
class LoginForm : public QWidget {
    Q_OBJECT
public:
    LoginForm(platform::state::Scope& scope, std::shared_ptr<LoginNotifier> notifier, QWidget* parent = nullptr);

    // Checks every field; true when none shows an error.
    bool validate();

    LoginTextField& domainField() { return *domain_; }
    LoginTextField& usernameField() { return *username_; }
    LoginTextField& passwordField() { return *password_; }
    LoginTextField& proxyField() { return *proxy_; }
    QToolButton& domainMenu() { return *domainMenu_; }
    QToolButton& usernameMenu() { return *usernameMenu_; }
    QToolButton& proxyMenu() { return *proxyMenu_; }
    QAbstractButton& eyeButton();
    QCheckBox& rememberBox() { return *remember_; }
    QPushButton& loginButton() { return *login_; }
    Captcha& captcha() { return *captcha_; }

private:
    // Its label comes with the texts of the language.
    LoginTextField* field(std::optional<LoginErrorTypes> mark);
    QToolButton* menuButton(LoginTextField& field);
    void bindEdits();
    void sync(const LoginState& state);
    void fillMenus(const LoginState& state);

    platform::state::Scope& scope_;
    std::shared_ptr<LoginNotifier> notifier_;
    LoginTextField* domain_;
    LoginTextField* username_;
    LoginTextField* password_;
    LoginTextField* proxy_;
    QToolButton* domainMenu_;
    QToolButton* usernameMenu_;
    QToolButton* proxyMenu_;
    QToolButton* eye_;
    QCheckBox* remember_;
    Captcha* captcha_;
    QLabel* title_ = nullptr;  // the login screen's only
    QPushButton* login_;
    QWidget* spinner_;
};

}  // namespace corvala::auth
