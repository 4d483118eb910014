#include "app/hub/hub_settings_environment.h"

#include "app/hub/app_state_notifier.h"

namespace corvala {

std::optional<AppPresence> HubSettingsEnvironment::presence() const {
    return ref_.notifier(appStateControllerProvider)->state().appPresence;
}

void HubSettingsEnvironment::refreshTimerForAwayStatus() {
    ref_.notifier(appStateControllerProvider)->refreshTimerForAwayStatus();
}

}  // namespace corvala
