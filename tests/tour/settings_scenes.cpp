// The settings screen: its side menu, the common page at its top and bottom,
// the audio and codecs pages, About and the sign-in dialog.
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include "app/features/settings/screens/account_actions.h"
#include "app/features/settings/screens/codec_source.h"
#include "app/features/settings/screens/common_settings.h"
#include "app/session/instance/app_instance.h"
#include "app/shell/frame/routes.h"
#include "platform/router/router.h"
#include "scene_parts.h"
#include "scenes.h"
#include "tests/app/features/settings/screens/settings_page_fakes.h"
#include "tests/support/deployment_file.h"

namespace tour {
namespace {

// Returns the router itself as the scene's widget, already at the path. It has no parent, so the
// caller must take ownership.
platform::router::Router* settingsAt(ScreenFixture& fixture, const char* path) {
    // Comes before the routes are built, because screens may read the main window as soon as they
    // are created.
    needMainWindow();
    auto* router = new platform::router::Router(corvala::getRoutes(fixture.scope()));
    router->go("/");
    router->go(path);
    return router;
}

}  // namespace

QWidget* settingsMenu(ScreenFixture& fixture) { return settingsAt(fixture, "/settings"); }

QWidget* settingsCommonTop(ScreenFixture& fixture) { return settingsAt(fixture, "/settings/common"); }

QWidget* settingsCommonBottom(ScreenFixture& fixture) {
    auto* router = settingsAt(fixture, "/settings/common");
    // The zero timer runs once control is back in the event loop, after this function has returned
    // the router to its caller. With the router as context, the timer is dropped if the router is
    // deleted first.
    QTimer::singleShot(0, router, [router] {
        auto* page = router->findChild<corvala::settings_pages::CommonSettings*>();
        if (!page) return;
        // The content takes its full size before the maximum is read; with the order reversed, the
        // bar could stop short of the real bottom.
        page->scrollArea().widget()->adjustSize();
        QScrollBar* bar = page->scrollArea().verticalScrollBar();
        bar->setValue(bar->maximum());
    });
    return router;
}

std::vector<platform::state::Override> audioPageOverrides() {
    // Kept for the whole tour: the scene's scope stands on it.
    return (new corvala::SettingsPageFakes)->overrides();
}

QWidget* settingsAudio(ScreenFixture& fixture) { return settingsAt(fixture, "/settings/audio"); }

QWidget* settingsCodecs(ScreenFixture& fixture) { return settingsAt(fixture, "/settings/codecs"); }

QWidget* settingsCodecsNone(ScreenFixture& fixture) {
    const auto source = fixture.scope().read(corvala::settings_pages::codecSourceProvider);
    // Every codec is set to priority 0 before the router builds the page, so the page starts from
    // that state.
    for (const auto& codec : source->codecs.values()) codec->changePrio(0, *source->engine);
    return settingsAt(fixture, "/settings/codecs");
}

QWidget* settingsAbout(ScreenFixture& fixture) { return settingsAt(fixture, "/settings/about"); }

QWidget* settingsReregister(ScreenFixture& fixture) {
    static auto* deployment = new test_support::DeploymentFile;
    (void)deployment;
    auto* router = settingsAt(fixture, "/settings");
    // The fixture is captured by reference and must still be alive when the timer fires; the
    // context object covers only the router. The stored sign-in data is cleared before the dialog
    // opens, so the dialog cannot find an earlier entry there.
    QTimer::singleShot(0, router, [router, &fixture] {
        corvala::AppInstance::current().boxes().authData().clear();
        corvala::settings_pages::showLoginDialog(fixture.scope(), *router, corvala::auth::LoginPlace::changeUser,
                                                 [] {});
    });
    return router;
}

}  // namespace tour
