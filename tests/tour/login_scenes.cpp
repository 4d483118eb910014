#include <QTimer>
#include <QToolButton>

#include "app/core/storage/stored_records.h"
#include "app/features/sign_in/screens/captcha.h"
#include "app/features/sign_in/screens/login.h"
#include "app/features/sign_in/screens/login_form.h"
#include "app/session/account/sign_in_flags.h"
#include "app/session/instance/instance_handles.h"
#include "platform/overlays/loading_overlay.h"
#include "platform/virtual_scheduler.h"
#include "scene_parts.h"
#include "scenes.h"
#include "tests/peers/fake_pbx/base64.h"
#include "tests/peers/fake_pbx/captcha_image.h"

namespace tour {

using corvala::auth::Login;
using corvala::auth::LoginOptions;

namespace {

// The captcha block shows 200 ms after its picture came; the tour moves
// this clock instead of waiting.
platform::VirtualScheduler& tourClock() {
    static auto* clock = new platform::VirtualScheduler;
    static auto* installed = new platform::ScopedScheduler(*clock);
    (void)installed;
    return *clock;
}

void save(ScreenFixture& fixture, const char* domain, const char* user, int used) {
    store::RecordBox<corvala::SavedAuthData>(fixture.box("auth_data"))
        .add(std::make_shared<corvala::SavedAuthData>(domain, "secret", std::nullopt, user, false, used));
}

Login* login(ScreenFixture& fixture, LoginOptions options = {}) {
    needMainWindow();
    fixture.scope().set(corvala::authorizationDataProvider, nullptr);
    const corvala::auth::Deployment deployment{.testDomains = {"demo.pbx.test"},
                                               .testApiHost = "api-test.nimbo.example",
                                               .productionApiHost = "api.nimbo.example"};
    return new Login(fixture.scope(),
                     {.authData = store::RecordBox<corvala::SavedAuthData>(fixture.box("auth_data")),
                      .deployment = deployment},
                     std::move(options));
}

// Runs `then` once the login has filled its form in its window.
Login* afterBegin(Login* view, std::function<void(Login&)> then) {
    QTimer::singleShot(0, view, [view, then = std::move(then)] { then(*view); });
    return view;
}

}  // namespace

QWidget* loginEmpty(ScreenFixture& fixture) { return login(fixture); }

QWidget* loginSaved(ScreenFixture& fixture) {
    save(fixture, "demo.pbx.test", "ivan", 4);
    save(fixture, "demo.pbx.test", "olga", 2);
    save(fixture, "sales.pbx.test", "petr", 1);
    return afterBegin(login(fixture), [](Login& view) { view.form().domainMenu().click(); });
}

QWidget* loginErrors(ScreenFixture& fixture) {
    return afterBegin(login(fixture), [](Login& view) {
        view.state().setUsername(QStringLiteral("ivan"));
        view.form().validate();
    });
}

QWidget* loginCaptcha(ScreenFixture& fixture) {
    save(fixture, "demo.pbx.test", "ivan", 1);
    tourClock();
    return afterBegin(login(fixture), [](Login& view) {
        view.state().setCaptchaImage(QString::fromStdString("data:image/png;base64," +
                                                            fakepbx::base64(fakepbx::captchaPng("40721"))));
        tourClock().advance(corvala::auth::Captcha::shownDelay);
    });
}

QWidget* loginUnregistered(ScreenFixture& fixture) {
    fixture.scope().set(corvala::isUnregTrownProvider, std::optional<std::string>("ivan@demo.pbx.test"));
    return login(fixture);
}

QWidget* loginAuto(ScreenFixture& fixture) {
    save(fixture, "demo.pbx.test", "ivan", 1);
    fixture.box("settings").put("last_credentials", 0);
    fixture.box("settings").put("autoLogin", true);
    // The start's overlay stands over the background until the sign-in's own follows.
    return afterBegin(login(fixture), [&fixture](Login& view) {
        platform::overlays::LoadingOverlay::install(*view.window())
            .show(fixture.scope().read(corvala::textsProvider).loading());
    });
}

}  // namespace tour
