#include "app/hub/hub_settings_environment.h"

#include "app/hub/app_state_notifier.h"
#include "app/messaging/notification_center.h"

namespace corvala {

std::optional<AppPresence> HubSettingsEnvironment::presence() const {
    return ref_.notifier(appStateControllerProvider)->state().appPresence;
}

void HubSettingsEnvironment::refreshTimerForAwayStatus() {
    ref_.notifier(appStateControllerProvider)->refreshTimerForAwayStatus();
}

void HubSettingsEnvironment::pauseNotificationsCenter(bool paused) {
    ref_.notifier(notificationCenterControllerProvider)->pauseNotificationsCenter(paused);
}

}  // namespace corvala
