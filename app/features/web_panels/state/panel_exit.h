#pragma once

#include <vector>

#include "app/session/instance/shutdown_sequence.h"
#include "platform/state/access.h"

namespace corvala {

class AppInstance;

// At exit the account panels, then the invite panels, are closed (the
// account page is told the user went offline first). The operator card has
// no panels in the registry; its browser ends with the browser engine.
// `state` must outlive the registrations.
std::vector<ShutdownRegistration> registerPanelExits(AppInstance& instance, platform::state::Access& state);

}  // namespace corvala
