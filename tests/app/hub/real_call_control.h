#pragma once

// The main window's call handling over the real SIP core, for tests that
// drive screens: the hooks' fakes, the hub with its call rules, the hub as
// the call-state hub and the real call-control port.

#include <memory>
#include <vector>

#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules.h"
#include "app/hub/sip_call_control.h"
#include "platform/state/scope.h"
#include "tests/support/fake_hooks.h"

namespace corvala {

inline std::vector<platform::state::Override> realCallControlOverrides(test_support::HookFakes& fakes) {
    auto handles = fakes.overrides();
    handles.push_back(hubPartsProvider.overrideWith([](platform::state::Ref& ref) {
        return HubParts{.callRules = [&ref](AppStateNotifier& hub, const std::shared_ptr<telvox::Call>& call,
                                            const telvox::CallInfo& info) {
            ref.read(callRulesProvider)->callStateChanged(hub, call, info);
        }};
    }));
    handles.push_back(callStateHubProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<CallStateHub> {
        return ref.notifier(appStateControllerProvider);
    }));
    handles.push_back(
        callControlPortProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<CallControlPort> {
            return std::make_shared<SipCallControl>(ref);
        }));
    return handles;
}

}  // namespace corvala
