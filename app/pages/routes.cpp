/*
 * Builds the route table as two guarded groups: the login page for signed-out users, and the
 * framed home page with its settings for signed-in ones. The guards read the authorization data
 * each time they are checked, so one table serves before and after signing in. The page factories
 * and guards hold a reference to the scope, which therefore has to outlive the returned table.
 */
#include "app/pages/routes.h"

#include "app/instance/instance_handles.h"
#include "app/pages/auth/login.h"
#include "app/pages/corvala_screen.h"
#include "app/pages/placeholder_page.h"
#include "app/styles/animation.h"
#include "platform/state/scope.h"

namespace corvala {
namespace {

using platform::Duration;
using platform::router::GuardDecision;
using platform::router::Route;
using Texts = l10n::CorvalaLocalizations;

// The settings screen slides in and out more slowly than its sub-pages.
constexpr int settingsSlideMs = 350;

// The returned factory makes a new page on each call. It keeps pageName as a bare pointer, so
// callers must pass a string that lives as long as the routes, such as a literal.
platform::router::PageFactory placeholder(platform::state::Scope& scope, const char* pageName,
                                          PlaceholderPage::TitleOf title) {
    return [&scope, pageName, title] { return new PlaceholderPage(scope, QString::fromLatin1(pageName), title); };
}

// Passes a duration through the application's animation setting. This happens while the table is
// built, so the routes carry finished numbers.
Duration scaled(Duration duration) { return Duration(styles::animationMs(static_cast<int>(duration.count()))); }

// Makes one settings sub-page, with the same slide time in both directions. The path also forms
// the route name: "audio" becomes "settings-audio".
Route settingsPage(platform::state::Scope& scope, const char* path, const char* pageName,
                   PlaceholderPage::TitleOf title) {
    const Duration slide = scaled(platform::router::defaultTransitionDuration);
    return Route{.path = path,
                 .page = placeholder(scope, pageName, title),
                 .name = std::string("settings-") + path,
                 .forwardDuration = slide,
                 .backDuration = slide,
                 .transition = platform::router::slideLeftToRight};
}

}  // namespace

std::vector<platform::router::Guard> getRoutes(platform::state::Scope& scope) {
    // A function and not a stored bool, because the answer changes while the table is in use.
    const auto signedIn = [&scope] { return scope.read(authorizationDataProvider) != nullptr; };
    const Duration settingsSlide = scaled(Duration(settingsSlideMs));
    Route settings{.path = "settings",
                   .page = placeholder(scope, "SettingsScreen", &Texts::sideMenuCommon),
                   .forwardDuration = settingsSlide,
                   .backDuration = settingsSlide,
                   .transition = platform::router::slideLeftToRight,
                   .routes = {settingsPage(scope, "common", "CommonSettings", &Texts::sideMenuCommon),
                              settingsPage(scope, "audio", "AudioSettings", &Texts::sideMenuAudioVideo),
                              settingsPage(scope, "codecs", "Codecs", &Texts::sideMenuCodecs),
                              settingsPage(scope, "notifications", "NotificationSettings",
                                           &Texts::enableSystemNotifications),
                              settingsPage(scope, "about", "AboutSettings", &Texts::sideMenuAbout)}};
    Route home{.path = "/", .page = placeholder(scope, "Home", &Texts::appName), .routes = {std::move(settings)}};
    // The frame and the home route share the path "/": the frame supplies the CorvalaScreen around
    // the page stack, and home supplies the page inside it. Settings is nested in home, and its
    // sub-pages are nested in settings.
    Route frame{.path = "/",
                .frame = [&scope](platform::router::PageStackView& column) { return new CorvalaScreen(scope, column); },
                .routes = {std::move(home)}};
    // The two checks are opposites, so exactly one group proceeds for a given state. A signed-out
    // user who asks for a settings page is redirected to /login, while a signed-in user is stopped
    // from entering the login group.
    return {
        {.check = [signedIn] { return signedIn() ? GuardDecision::stop() : GuardDecision::proceed(); },
         .routes = {Route{.path = "/login",
                          .page = [&scope] {
                              return new auth::Login(scope, auth::LoginState::Dependencies::ofApplication(), {});
                          }}}},
        {.check = [signedIn] { return signedIn() ? GuardDecision::proceed() : GuardDecision::redirect("/login"); },
         .routes = {std::move(frame)}},
    };
}

}  // namespace corvala
