/*
 * Connects the hub to the main window through provider overrides, which put adapters over the SIP
 * controller, the event bus and the hub itself where the defaults would stand. Calls leave the hub
 * through the HubParts callbacks, which look up their target when they run. They come in through
 * ports that show the same hub object to the SIP event, call and web-panel code. The hub's install
 * callback hangs on the listener that builds the bus as domain settings arrive. Callbacks capture
 * the ref and the instance by reference, so both must outlive them.
 */
#include "app/hub/main_window_hub.h"

#include "app/core/logging/app_log.h"
#include "app/core/storage/app_boxes.h"
#include "app/features/file_transfer/state/file_transfer_manager.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/features/subscriptions/state/sip_events.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules.h"
#include "app/hub/event_bus.h"
#include "app/hub/main_window_chats.h"
#include "app/hub/main_window_file_transfers.h"
#include "app/hub/main_window_notifications.h"
#include "app/hub/sip_call_control.h"
#include "app/hub/sip_registration_control.h"
#include "app/hub/window_methods.h"
#include "app/services/bus/bus_messages.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/account/domain.h"
#include "app/session/instance/app_instance.h"
#include "telvox/errors.h"
#include "telvox/pjproject_binds/account.h"

namespace corvala {
namespace {

// Before the engine made the account there is nobody to publish to; the
// sign-in that follows publishes the presence it sets.
void publishOnAccount(platform::state::Ref& ref, const telvox::PresenceStatus& status) {
    try {
        // Only the missing account is caught; any other error from the SIP side goes on to the
        // caller.
        ref.read(sipControllerProvider)->account().setOnlineStatus(status);
    } catch (const telvox::NotInitializedError&) {
        logging::appLog().info("own presence " + status.note + " not published: the SIP account does not exist yet");
    }
}

// The hub as the NOTIFY and MESSAGE handling sees it.
class HubSipEvents final : public SipEventsHub {
public:
    explicit HubSipEvents(std::shared_ptr<AppStateNotifier> hub) : hub_(std::move(hub)) {}

    std::optional<AppPresence> presence() const override { return hub_->presence(); }
    // Online is whatever stands first in preloadedStatuses(), so the order of that list matters
    // here.
    void setOnline() override { hub_->updatePresence(preloadedStatuses().front()); }
    // Awaits the hub's own logout, so the caller resumes after it has finished and gets its
    // exception if it fails.
    QCoro::Task<> logout() override { co_await hub_->logout(); }

private:
    std::shared_ptr<AppStateNotifier> hub_;
};

}  // namespace

HubParts mainWindowHubParts(platform::state::Ref& ref, platform::activity::ActivityHook* activityHook) {
    // Members not named here keep their do-nothing defaults; callRules is one, and
    // mainWindowHubOverrides() fills it in.
    return HubParts{
        .publishOperatorState =
            [&ref](const std::string& login, const std::string& state) {
                // The bus is looked up at each event. Without a session its publish() returns at
                // once, so the hub can report a state at any time.
                ref.notifier(eventBusProvider)->publish(operatorStatePayload(login, state));
            },
        .publishQvtEvent =
            [&ref](const nlohmann::ordered_json& payload) { ref.notifier(eventBusProvider)->publish(payload); },
        .install = [](platform::state::Ref& hubRef, AppStateNotifier&) { installEventBus(hubRef); },
        .eventBusTeardown = [&ref] { ref.notifier(eventBusProvider)->tearDown(); },
        .publishOwnPresence = [&ref](const telvox::PresenceStatus& status) { publishOnAccount(ref, status); },
        .activityHook = activityHook};
}

void installEventBus(platform::state::Ref& ref) {
    ref.listen(domainSettingsProvider, [&ref](const auto&) {
        // While settings load, wantsEventBus() is false, so a running session is left alone until
        // they have arrived. This listener starts or restarts the bus; ending it is the work of
        // eventBusTeardown.
        if (wantsEventBus(ref)) ref.notifier(eventBusProvider)->rebuild();
    });
}

std::vector<platform::state::Override> mainWindowHubOverrides(AppInstance& instance) {
    return {
        hubPartsProvider.overrideWith([&instance](platform::state::Ref& ref) {
            auto parts = mainWindowHubParts(ref, instance.activityHook());
            // The rules are read when a call changes state, not while the parts are built, so
            // building the hub does not need them.
            parts.callRules = [&ref](AppStateNotifier& hub, const std::shared_ptr<telvox::Call>& call,
                                     const telvox::CallInfo& info) {
                ref.read(callRulesProvider)->callStateChanged(hub, call, info);
            };
            // This replaces the install set by mainWindowHubParts() and does not add to it, so
            // installEventBus() has to be called again here; without it nothing would build the
            // bus.
            parts.install = [&instance](platform::state::Ref& hubRef, AppStateNotifier&) {
                installEventBus(hubRef);
                installWindowMethods(hubRef, instance.windowHost());
                installSubscriptionRestore(hubRef, instance.boxes().box("user_subs"));
            };
            return parts;
        }),
        mainWindowNotificationCentre(),
        mainWindowFileTransfers(),
        fileTransferWindowsProvider.overrideWith(
            [&instance](platform::state::Ref& ref) { return mainWindowFileTransferWindows(ref, instance); }),
        chatEnvironmentProvider.overrideWith(
            [&instance](platform::state::Ref& ref) { return mainWindowChatEnvironment(ref, instance); }),
        callRulesProvider.overrideWith([&instance](platform::state::Ref& ref) {
            // The window is passed as a plain pointer and stays the instance's.
            return std::make_shared<CallRules>(ref, &instance.window());
        }),
        subscriptionAccountProvider.overrideWith(
            [](platform::state::Ref& ref) -> std::shared_ptr<SubscriptionAccount> {
                // The controller is itself the subscription account, so subscriptions and calls
                // share one object.
                return ref.read(sipControllerProvider);
            }),
        sipEventsHubProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<SipEventsHub> {
            return std::make_shared<HubSipEvents>(ref.notifier(appStateControllerProvider));
        }),
        callStateHubProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<CallStateHub> {
            // The hub serves as its own call-state hub; sharing the pointer means call changes
            // reach the same state that the windows read.
            return ref.notifier(appStateControllerProvider);
        }),
        webviewHubProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<WebviewHub> {
            return ref.notifier(appStateControllerProvider);
        }),
        currentWebviewProvider.overrideWith([](platform::state::Ref& ref) {
            // Watched, not just read: the value is worked out again when the hub's state changes,
            // where the overrides above hand out the hub object itself.
            return ref.watch(appStateControllerProvider).currentWebview;
        }),
        callControlPortProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<CallControlPort> {
            return std::make_shared<SipCallControl>(ref);
        }),
        auth::sipRegistrationPortProvider.overrideWith(
            [](platform::state::Ref& ref) -> std::shared_ptr<auth::SipRegistrationPort> {
                return std::make_shared<SipRegistrationControl>(ref);
            }),
    };
}

}  // namespace corvala
