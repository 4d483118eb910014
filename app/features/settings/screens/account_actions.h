#pragma once

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>

#include "app/features/sign_in/state/login_state.h"
#include "platform/overlays/alert_host.h"

namespace platform::state {
class Scope;
}

namespace corvala::settings_pages {

// The account actions of the settings' side menu. Each runs on the window of
// `context` (its overlay and alerts) and outlives the page that started it.

// The personal-account page: GET /domain/tools/iframe_url; a reply whose
// "url" is an http or https address opens it with "&lk_new" appended in the
// browser (urlLauncherProvider). Any other reply opens nothing; a failure
// shows one of the fixed "Ошибка" alerts.
QCoro::Task<> openPersonalAccount(platform::state::Scope& scope, QPointer<QWidget> context);

// DELETE /auth, then the local sign-out, under the loading overlay. Any
// failure shows "Error exiting app, please try again" and keeps the session.
QCoro::Task<> logOut(platform::state::Scope& scope, QPointer<QWidget> context);

// Signs out as logOut does, then ends the program, also when signing out failed.
QCoro::Task<> exitProgram(platform::state::Scope& scope, QPointer<QWidget> context);

// The "Re-register" dialog holding a login form of the place: re-register
// signs in at once with the last login used, change user waits for the user
// to fill the form. The form's state goes with the dialog, which a click
// outside closes. A successful sign-in closes it and runs onSignedIn.
platform::overlays::AlertHandle showLoginDialog(platform::state::Scope& scope, QWidget& context, auth::LoginPlace place,
                                                std::function<void()> onSignedIn);

// The address the personal-account reply names, with "&lk_new" appended;
// empty unless it is an http or https URL.
QString personalAccountAddress(const QString& url);

}  // namespace corvala::settings_pages
