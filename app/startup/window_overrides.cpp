/*
 * Builds the overrides for a window's scope. Session, do-not-disturb and language come from the
 * instance as they are at the call; for the main window, factories for its settings and SIP
 * controller and the hub's overrides are added.
 */
#include "app/startup/window_overrides.h"

#include "app/hub/main_window_hub.h"
#include "app/instance/app_instance.h"
#include "app/instance/instance_handles.h"
#include "app/sip/main_window_sip.h"
#include "app/state/settings_provider.h"

namespace corvala {

std::vector<platform::state::Override> windowOverrides(const AppInstance& instance) {
    std::vector<platform::state::Override> overrides = {authorizationDataProvider.overrideWithValue(instance.authData()),
                                                        dndProvider.overrideWithValue(instance.dnd()),
                                                        langProvider.overrideWithValue(instance.lang())};
    if (instance.windowConfig().windowType == WindowType::main) {
        // The factories run when the scope makes these handles, after this function has returned,
        // and reach the instance by reference.
        overrides.push_back(settingsProvider.overrideWith([&instance](platform::state::Ref& ref) {
            return mainWindowSettings(ref, instance.boxes(), sipEngineSettings(ref));
        }));
        overrides.push_back(sipControllerProvider.overrideWith(
            [&instance](platform::state::Ref& ref) { return mainWindowSipController(ref, instance); }));
        const auto hub = mainWindowHubOverrides(instance);
        overrides.insert(overrides.end(), hub.begin(), hub.end());
    }
    return overrides;
}

}  // namespace corvala
