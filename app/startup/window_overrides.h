#pragma once

#include <vector>

#include "platform/state/handle.h"

namespace corvala {

class AppInstance;

// What a window's state scope starts from instead of the handles' own
// defaults: the session, do-not-disturb and the language are the instance's,
// so a child window starts signed in, and in the language of, the window that
// opened it. The texts come through the instance, so the language the main
// window loaded at its start is not loaded again. The main window's settings
// and SIP controller stand on the instance's boxes, so the instance must
// outlive the scope.
std::vector<platform::state::Override> windowOverrides(AppInstance& instance);

}  // namespace corvala
