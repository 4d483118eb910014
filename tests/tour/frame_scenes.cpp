// The main window's frame and routes.
#include "app/session/window/details_panel.h"
#include "app/shell/frame/routes.h"
#include "platform/router/router.h"
#include "scenes.h"

namespace tour {
namespace {

QWidget* signedInAt(ScreenFixture& fixture, const char* path, bool panelShown) {
    fixture.scope().set(corvala::isDetailsPanelHidden, !panelShown);
    fixture.scope().set(corvala::detailsProvider, corvala::DetailsView::empty);
    auto* router = new platform::router::Router(corvala::getRoutes(fixture.scope()));
    router->go("/");
    router->go(path);
    return router;
}

}  // namespace

QWidget* framePanelHidden(ScreenFixture& fixture) { return signedInAt(fixture, "/", false); }

QWidget* framePanelShown(ScreenFixture& fixture) { return signedInAt(fixture, "/", true); }

QWidget* routeSettings(ScreenFixture& fixture) { return signedInAt(fixture, "/settings/common", true); }

}  // namespace tour
