#pragma once

// The parts the app-state hub stands on that live elsewhere: the call rules,
// the PBX event bus, the cross-window method handler, the restore of presence
// subscriptions and the SIP account. Each defaults to doing nothing, so the
// hub works before those parts exist; the main window's scope gives the real
// ones (hubPartsProvider).

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/state/declare.h"
#include "telvox/pjproject_binds/account_records.h"
#include "telvox/pjproject_binds/call_records.h"

namespace platform::activity {
class ActivityHook;
}

namespace telvox {
class Call;
}

namespace corvala {

class AppStateNotifier;

struct HubParts {
    // The call rules for one call-state change.
    std::function<void(AppStateNotifier&, const std::shared_ptr<telvox::Call>&, const telvox::CallInfo&)> callRules =
        [](AppStateNotifier&, const std::shared_ptr<telvox::Call>&, const telvox::CallInfo&) {};
    // Sends the operator-state event "StateOperator" for the login
    // ("user@domain") and the lower-case state, when the event bus can.
    std::function<void(const std::string& login, const std::string& state)> publishOperatorState =
        [](const std::string&, const std::string&) {};
    // Sends an event payload (a card call's result, a transfer) to the PBX's
    // event system, when the event bus can.
    std::function<void(const nlohmann::ordered_json& payload)> publishQvtEvent = [](const nlohmann::ordered_json&) {};
    // Run once while the hub is built, after its own listeners: the method
    // handler for other windows, the subscription restore and the consumer.
    std::function<void(platform::state::Ref&, AppStateNotifier&)> install = [](platform::state::Ref&,
                                                                              AppStateNotifier&) {};
    // Ends the event bus's consumer, queue and channel at sign-out.
    std::function<void()> eventBusTeardown = [] {};
    // Publishes the own presence on the SIP account.
    std::function<void(const telvox::PresenceStatus&)> publishOwnPresence = [](const telvox::PresenceStatus&) {};
    // The desktop's activity hook that brings an away user back; none here.
    platform::activity::ActivityHook* activityHook = nullptr;
};

inline const auto hubPartsProvider =
    platform::state::derived([](platform::state::Ref&) { return HubParts{}; }, {.name = "hubPartsProvider"});

}  // namespace corvala
