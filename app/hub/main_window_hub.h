#pragma once

#include <vector>

#include "platform/state/state.h"

namespace corvala {

class AppInstance;

// The main window's hub: its parts over the window's SIP controller and the
// instance's activity hook, and the hub as the controller's call-state hub.
std::vector<platform::state::Override> mainWindowHubOverrides(const AppInstance& instance);

}  // namespace corvala
