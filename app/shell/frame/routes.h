#pragma once

#include <vector>

#include "platform/router/route.h"

namespace platform::state {
class Scope;
}

namespace corvala {

// The main window's route table: "/login" for signed-out users only; for
// signed-in users only the frame (CorvalaScreen) around the home page at "/"
// and the settings pages stacked on it, "/settings" and its five sub-pages
// ("settings-common" and the like by name). Entering the signed-in routes
// without a session leads to "/login"; asking for "/login" with one keeps
// the current page. The checks read the session when they run.
std::vector<platform::router::Guard> getRoutes(platform::state::Scope& scope);

}  // namespace corvala
