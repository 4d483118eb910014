#include "app/hub/main_window_hub.h"

#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules.h"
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

std::vector<platform::state::Override> mainWindowHubOverrides(const AppInstance& instance) {
    return {
        hubPartsProvider.overrideWith([&instance](platform::state::Ref& ref) {
            return HubParts{.callRules =
                                [&ref](AppStateNotifier& hub, const std::shared_ptr<telvox::Call>& call,
                                       const telvox::CallInfo& info) {
                                    ref.read(callRulesProvider)->callStateChanged(hub, call, info);
                                },
                            .publishOwnPresence = [&ref](const telvox::PresenceStatus& status) {
                                publishOnAccount(ref, status);
                            },
                            .activityHook = instance.activityHook()};
        }),
        callRulesProvider.overrideWith([&instance](platform::state::Ref& ref) {
            return std::make_shared<CallRules>(ref, &instance.window());
        }),
        callStateHubProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<CallStateHub> {
            return ref.notifier(appStateControllerProvider);
        }),
    };
}

}  // namespace corvala
