/*
 * Answers the settings code from the window's providers at the moment of each call and keeps
 * nothing but the ref, so a sign-in or a new presence shows at the next call without any listener.
 */
#include "app/hub/hub_settings_environment.h"

#include "app/features/notifications/state/notification_center.h"
#include "app/hub/app_state_notifier.h"
#include "app/session/account/domain.h"
#include "app/session/account/endpoint.h"
#include "app/session/account/user.h"

namespace corvala {

std::string HubSettingsEnvironment::apiEndpoint() const { return ref_.read(endpointProvider); }

AppUser HubSettingsEnvironment::user() const { return ref_.read(userProvider); }

Domain HubSettingsEnvironment::domain() const { return ref_.read(domainProvider); }

std::optional<AppPresence> HubSettingsEnvironment::presence() const {
    // A plain look at the hub's current state: the caller is not told when the presence changes
    // later.
    return ref_.notifier(appStateControllerProvider)->state().appPresence;
}

void HubSettingsEnvironment::refreshTimerForAwayStatus() {
    ref_.notifier(appStateControllerProvider)->refreshTimerForAwayStatus();
}

void HubSettingsEnvironment::pauseNotificationsCenter(bool paused) {
    ref_.notifier(notificationCenterControllerProvider)->pauseNotificationsCenter(paused);
}

}  // namespace corvala
