/*
 * Registers the closing of the account and the invite panels as two shutdown participants, each in
 * its own stage, and hands the registrations to the caller.
 */
#include "app/features/web_panels/state/panel_exit.h"

#include "app/features/web_panels/state/webview_ids.h"
#include "app/session/instance/app_instance.h"

namespace corvala {

std::vector<ShutdownRegistration> registerPanelExits(AppInstance& instance, platform::state::Access& state) {
    std::vector<ShutdownRegistration> registrations;
    const auto closing = [&state](WebviewUrlType type) {
        // type is captured by value because the outer parameter is gone when this runs at exit.
        // The notifier is looked up only then, so the panels open at that moment are closed.
        return [&state, type] { return state.notifier(webviewIdsProvider(type))->closeAll(); };
    };
    registrations.push_back(instance.addShutdownParticipant(
        {"account webviews", ShutdownStage::accountPanels, closing(WebviewUrlType::account)}));
    registrations.push_back(instance.addShutdownParticipant(
        {"invite webviews", ShutdownStage::invitePanels, closing(WebviewUrlType::invite)}));
    return registrations;
}

}  // namespace corvala
