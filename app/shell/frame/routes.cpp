/*
 * Builds the main window's route table as two guarded groups, both asking the same signedIn check.
 * Inner routes are put together first and moved outwards: the sub-pages into settings, settings
 * into home, home into the frame. Pages are made by factories that hold the scope by reference, so
 * the scope has to outlive the table.
 */
#include "app/shell/frame/routes.h"

#include "app/core/storage/app_boxes.h"
#include "app/features/home/screens/home.h"
#include "app/features/settings/screens/about_settings.h"
#include "app/features/settings/screens/audio_settings.h"
#include "app/features/settings/screens/codecs_page.h"
#include "app/features/settings/screens/common_settings.h"
#include "app/features/settings/screens/settings_screen.h"
#include "app/features/sign_in/screens/login.h"
#include "app/features/subscriptions/screens/notification_settings.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "app/shell/frame/corvala_screen.h"
#include "app/ui/styles/animation.h"
#include "platform/state/scope.h"

namespace corvala {
namespace {

using platform::Duration;
using platform::router::GuardDecision;
using platform::router::Route;
using Texts = l10n::CorvalaLocalizations;

// The settings screen slides in and out more slowly than its sub-pages.
constexpr int settingsSlideMs = 350;

// Passes the milliseconds through styles::animationMs. This happens while the table is built, and
// the routes keep the result.
Duration scaled(Duration duration) { return Duration(styles::animationMs(static_cast<int>(duration.count()))); }

// A settings page in the settings frame, stacked on "/settings".
Route settingsPage(platform::state::Scope& scope, const char* path, platform::router::PageFactory page) {
    const Duration slide = scaled(platform::router::defaultTransitionDuration);
    // The path is used in three forms: for "audio" the route's own path stays "audio", relative to
    // its parent, the screen gets "/settings/audio" and the name becomes "settings-audio".
    std::string fullPath = std::string("/settings/") + path;
    // The page factory outlives this call, so it holds its own copies of the full path and of the
    // inner factory.
    return Route{.path = path,
                 .page = [&scope, fullPath,
                          page] { return new settings_pages::SettingsScreen(scope, fullPath, page()); },
                 .name = std::string("settings-") + path,
                 .forwardDuration = slide,
                 .backDuration = slide,
                 .transition = platform::router::slideLeftToRight};
}

}  // namespace

std::vector<platform::router::Guard> getRoutes(platform::state::Scope& scope) {
    const auto signedIn = [&scope] { return scope.read(authorizationDataProvider) != nullptr; };
    const Duration settingsSlide = scaled(Duration(settingsSlideMs));
    // The screen gets a null page here, as "/settings" itself has no sub-page open.
    Route settings{.path = "settings",
                   .page = [&scope] { return new settings_pages::SettingsScreen(scope, "/settings", nullptr); },
                   .forwardDuration = settingsSlide,
                   .backDuration = settingsSlide,
                   .transition = platform::router::slideLeftToRight,
                   .routes = {
                       settingsPage(scope, "common", [&scope] { return new settings_pages::CommonSettings(scope); }),
                       settingsPage(scope, "audio", [&scope] { return new settings_pages::AudioSettings(scope); }),
                       settingsPage(scope, "codecs", [&scope] { return new settings_pages::Codecs(scope); }),
                       settingsPage(scope, "notifications",
                                    [&scope] {
                                        // The box is looked up when the page is made, not while
                                        // the table is built.
                                        return new NotificationSettings(scope,
                                                                        AppInstance::current().boxes().box("user_subs"));
                                    }),
                       settingsPage(scope, "about", [&scope] { return new settings_pages::AboutSettings(scope); })}};
    Route home{.path = "/", .page = [&scope] { return new Home(scope); }, .routes = {std::move(settings)}};
    Route frame{.path = "/",
                .frame = [&scope](platform::router::PageStackView& column) { return new CorvalaScreen(scope, column); },
                .routes = {std::move(home)}};
    // The two checks give opposite answers for the same session, so the redirect cannot loop.
    // Signed out, a request for "/settings/audio" meets the second check and is sent to "/login",
    // where the first check lets it proceed.
    return {
        {.check = [signedIn] { return signedIn() ? GuardDecision::stop() : GuardDecision::proceed(); },
         .routes = {Route{.path = "/login",
                          .page = [&scope] { return new auth::Login(scope, auth::LoginPlace::screen); }}}},
        {.check = [signedIn] { return signedIn() ? GuardDecision::proceed() : GuardDecision::redirect("/login"); },
         .routes = {std::move(frame)}},
    };
}

}  // namespace corvala
