/*
 * Builds the sign-in scenes of the tour. Each builder first puts the stored logins and settings in
 * place, then creates the Login view, which it returns for the caller to mount. Steps that need
 * the finished form, such as opening a menu or setting a captcha, are queued with afterBegin and
 * run from the event loop. The storage and the virtual clock outlive a single scene, so every
 * scene sets the saved logins afresh.
 */
#include <QTimer>
#include <QToolButton>

#include "app/core/storage/stored_records.h"
#include "app/features/sign_in/screens/captcha.h"
#include "app/features/sign_in/screens/login.h"
#include "app/features/sign_in/screens/login_form.h"
#include "app/session/account/sign_in_flags.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "platform/overlays/loading_overlay.h"
#include "platform/virtual_scheduler.h"
#include "scene_parts.h"
#include "scenes.h"
#include "tests/peers/fake_pbx/base64.h"
#include "tests/peers/fake_pbx/captcha_image.h"
#include "tests/support/deployment_file.h"

namespace tour {

using corvala::auth::Login;

namespace {

// The captcha block shows 200 ms after its picture came; the tour moves
// this clock instead of waiting.
platform::VirtualScheduler& tourClock() {
    // Both objects are made on the first call and never deleted, so from then on the virtual clock
    // stays installed for the rest of the run.
    static auto* clock = new platform::VirtualScheduler;
    static auto* installed = new platform::ScopedScheduler(*clock);
    (void)installed;
    return *clock;
}

struct Saved {
    const char* domain;
    const char* user;
    int used;
};

// The main window's saved logins, these alone; their keys.
std::vector<std::uint32_t> saveOnly(std::initializer_list<Saved> logins) {
    needMainWindow();
    auto box = corvala::AppInstance::current().boxes().authData();
    // Logins left by an earlier scene would otherwise show up in this one. The returned keys
    // follow the order of the arguments.
    box.clear();
    std::vector<std::uint32_t> keys;
    for (const Saved& saved : logins) {
        keys.push_back(
            box.add(std::make_shared<corvala::SavedAuthData>(saved.domain, "secret", std::nullopt, saved.user, false,
                                                             saved.used)));
    }
    return keys;
}

Login* login(ScreenFixture& fixture) {
    // The hosts the domains point the endpoint at, for the whole tour.
    static const test_support::DeploymentFile deployment("api.nimbo.example", {"demo.pbx.test"},
                                                         "api-test.nimbo.example");
    // Set before the view is created, so that Login starts without authorization data.
    fixture.scope().set(corvala::authorizationDataProvider, nullptr);
    return new Login(fixture.scope(), corvala::auth::LoginPlace::screen);
}

// Runs `then` once the login has filled its form in its window.
Login* afterBegin(Login* view, std::function<void(Login&)> then) {
    // A zero timer fires only once control is back in the event loop, after the builder has
    // returned. With the view as its context, the call is dropped if the view is destroyed first.
    QTimer::singleShot(0, view, [view, then = std::move(then)] { then(*view); });
    return view;
}

}  // namespace

QWidget* loginEmpty(ScreenFixture& fixture) {
    saveOnly({});
    return login(fixture);
}

QWidget* loginSaved(ScreenFixture& fixture) {
    // Three logins over two domains, so the menu opened below has a domain with two users and one
    // with a single user.
    saveOnly({{"demo.pbx.test", "ivan", 4}, {"demo.pbx.test", "olga", 2}, {"sales.pbx.test", "petr", 1}});
    return afterBegin(login(fixture), [](Login& view) { view.form().domainMenu().click(); });
}

QWidget* loginErrors(ScreenFixture& fixture) {
    saveOnly({});
    return afterBegin(login(fixture), [](Login& view) {
        view.notifier().setUsername(QStringLiteral("ivan"));
        view.form().validate();
    });
}

QWidget* loginCaptcha(ScreenFixture& fixture) {
    saveOnly({{"demo.pbx.test", "ivan", 1}});
    // Installs the clock before the view exists, so that the captcha's delay is already scheduled
    // on it.
    tourClock();
    return afterBegin(login(fixture), [](Login& view) {
        // The picture has to be set before the clock moves, because the delay counts from its
        // arrival; the other way round the block would stay hidden.
        view.notifier().setCaptchaImage(QString::fromStdString(
            "data:image/png;base64," + peers::fake_pbx::base64(peers::fake_pbx::captchaPng("40721"))));
        tourClock().advance(corvala::auth::Captcha::shownDelay);
    });
}

QWidget* loginUnregistered(ScreenFixture& fixture) {
    saveOnly({});
    fixture.scope().set(corvala::isUnregTrownProvider, std::optional<std::string>("ivan@demo.pbx.test"));
    return login(fixture);
}

QWidget* loginAuto(ScreenFixture& fixture) {
    const auto keys = saveOnly({{"demo.pbx.test", "ivan", 1}});
    // The stored key must be that of a login in the box, hence the one saveOnly has just returned.
    fixture.box("settings").put("last_credentials", static_cast<std::int64_t>(keys.front()));
    fixture.box("settings").put("autoLogin", true);
    // The start's overlay stands over the background until the sign-in's own follows.
    return afterBegin(login(fixture), [&fixture](Login& view) {
        platform::overlays::LoadingOverlay::install(*view.window())
            .show(fixture.scope().read(corvala::textsProvider).loading());
    });
}

}  // namespace tour
