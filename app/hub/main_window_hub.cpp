#include "app/hub/main_window_hub.h"

#include "app/hub/app_state_notifier.h"
#include "app/instance/app_instance.h"
#include "app/logging/app_log.h"
#include "app/sip/sip_controller.h"
#include "telvox/src/errors.h"
#include "telvox/src/pjproject_binds/account.h"

namespace corvala {
namespace {

// Before the engine made the account there is nobody to publish to; the
// sign-in that follows publishes the presence it sets.
void publishOnAccount(platform::state::Ref& ref, const telvox::PresenceStatus& status) {
    try {
        ref.read(sipControllerProvider)->account().setOnlineStatus(status);
    } catch (const telvox::NotInitializedError&) {
        logging::appLog().info("own presence " + status.note + " not published: the SIP account does not exist yet");
    }
}

}  // namespace

HubParts mainWindowHubParts(platform::state::Ref& ref, platform::activity::ActivityHook* activityHook) {
    return HubParts{
        .publishOwnPresence = [&ref](const telvox::PresenceStatus& status) { publishOnAccount(ref, status); },
        .activityHook = activityHook};
}

std::vector<platform::state::Override> mainWindowHubOverrides(const AppInstance& instance) {
    return {
        hubPartsProvider.overrideWith(
            [&instance](platform::state::Ref& ref) { return mainWindowHubParts(ref, instance.activityHook()); }),
        callStateHubProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<CallStateHub> {
            return ref.notifier(appStateControllerProvider);
        }),
    };
}

}  // namespace corvala
