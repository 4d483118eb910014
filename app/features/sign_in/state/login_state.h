#pragma once

// What a login form shows, as one immutable record that its notifier
// (login_notifier.h) replaces: the four fields, the saved logins it offers,
// the server's marks, the captcha, the progress of a sign-in and what the
// window's overlay and alerts show for it.

#include <QString>
#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/box_store/key.h"
#include "app/core/storage/stored_records.h"

namespace corvala::auth {

// The fields a refused sign-in can mark as wrong.
enum class LoginErrorTypes { captcha, domain, endpoint, password, username };

// A saved login with the key of its "auth_data" entry.
struct SavedLogin {
    store::Key key;
    SavedAuthData entry;

    friend bool operator==(const SavedLogin&, const SavedLogin&) = default;
};

// The settings that name the saved login to sign in with: the one of the
// last sign-in with "Remember me" (or null), and the last one whatever it was.
inline constexpr std::string_view lastCredentialsKey = "last_credentials";
inline constexpr std::string_view backingLastCredentialsKey = "backing_last_credentials";

// Where a login form is shown. The login screen sizes the window and may sign
// in by itself; the settings' dialogs (re-register, change user) start from
// the last login used, and re-register signs in with it at once.
enum class LoginPlace { screen, reRegister, changeUser };

// One login form's state: each form makes its own key, so a form opened anew
// starts afresh and its state goes with it.
struct LoginKey {
    std::uint64_t form = 0;
    LoginPlace place = LoginPlace::screen;

    // A key no form of this run had before.
    static LoginKey next(LoginPlace place);
    bool popup() const { return place != LoginPlace::screen; }

    friend auto operator<=>(const LoginKey&, const LoginKey&) = default;
};

// What the window's loading overlay shows for the form.
struct LoginOverlay {
    enum class Kind { none, loading, toast };
    Kind kind = Kind::none;
    QString text;
    // Counts the overlay's changes: a second toast of the same text is news too.
    int serial = 0;

    friend bool operator==(const LoginOverlay&, const LoginOverlay&) = default;
};

// An error alert for the form's window.
struct LoginAlert {
    QString title;
    QString text;

    friend bool operator==(const LoginAlert&, const LoginAlert&) = default;
};

struct LoginState {
    QString domain;
    QString username;
    QString password;
    QString proxy;
    bool remember = true;
    bool obscurePassword = true;
    // An automatic sign-in is pending or running; the login screen then shows
    // no form.
    bool autoLogin = false;
    // From the start of a valid (or automatic) attempt until it failed; a
    // successful one keeps it until the form goes.
    bool loading = false;
    // One attempt runs at a time.
    bool attemptRunning = false;
    // The fields check themselves on every change (after the first attempt).
    bool autovalidate = false;
    std::vector<LoginErrorTypes> fieldErrors;
    // Base64, bare or as a data URL; none when no captcha is asked.
    std::optional<QString> captchaImage;
    std::optional<QString> captchaText;
    bool captchaReloading = false;
    // Every saved login in offer order; the first of each domain; the saved
    // logins of the domain last chosen.
    std::vector<SavedLogin> savedLogins;
    std::vector<SavedLogin> savedDomains;
    std::vector<SavedLogin> domainUsers;
    std::vector<QString> proxyList;
    // "user@domain" when the registration was taken over elsewhere before
    // this form opened, until the user acknowledged it.
    std::optional<std::string> unregisteredUser;
    LoginOverlay overlay;
    std::optional<LoginAlert> alert;
    // The sign-in succeeded; the form's owner leaves it.
    bool signedIn = false;

    bool marked(LoginErrorTypes member) const;
    // Whether an attempt may go on to the PBX with what the form holds: the
    // form is on screen, the required fields hold text without a server mark,
    // and a captcha that is shown has an answer without one.
    bool formValid(bool popup) const;

    friend bool operator==(const LoginState&, const LoginState&) = default;
};

}  // namespace corvala::auth
