#pragma once

#include <vector>

#include "app/hub/hub_parts.h"
#include "platform/state/state.h"

namespace corvala {

class AppInstance;

// The hub's parts in the main window: the own presence goes out on the SIP
// controller's account, events on the event bus (event_bus.h), which is
// built again whenever domain settings arrive that ask for it; the activity
// hook is the instance's (none when the desktop has none).
HubParts mainWindowHubParts(platform::state::Ref& ref, platform::activity::ActivityHook* activityHook);
void installEventBus(platform::state::Ref& ref);

// The main window's hub: its parts over the window's SIP controller and the
// instance's activity hook, the hub as the controller's call-state hub,
// the call-control port over the three (sip_call_control.h) and the
// sign-in's SIP port over the controller (sip_registration_control.h).
std::vector<platform::state::Override> mainWindowHubOverrides(AppInstance& instance);

}  // namespace corvala
