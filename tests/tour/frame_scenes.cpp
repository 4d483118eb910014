// The main window's frame and routes.
#include <QToolButton>

#include "app/features/home/screens/menu/menu.h"
#include "app/session/window/details_panel.h"
#include "app/shell/frame/routes.h"
#include "platform/router/router.h"
#include "platform/virtual_scheduler.h"
#include "scene_parts.h"
#include "scenes.h"
#include "tests/support/fake_window_port.h"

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

// The operator opened the panel and closed it again with the menu's button;
// the window went back to the column's width, frame by frame.
QWidget* framePanelClosed(ScreenFixture& fixture) {
    needMainWindow();
    platform::VirtualScheduler clock;
    platform::ScopedScheduler scoped(clock);
    QWidget* frame = signedInAt(fixture, "/", false);
    QToolButton& panelButton = frame->findChild<corvala::Menu*>()->rightPanel();
    test_support::finishSizeAnimation(clock);  // the sign-in's
    panelButton.click();  // opens the panel
    test_support::finishSizeAnimation(clock);
    panelButton.click();  // closes it
    test_support::finishSizeAnimation(clock);
    return frame;
}

QWidget* routeSettings(ScreenFixture& fixture) { return signedInAt(fixture, "/settings/common", true); }

}  // namespace tour
