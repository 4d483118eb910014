#pragma once

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/session/settings/settings.h"
#include "platform/state/state.h"

namespace corvala {

class AppBoxes;

// The window's one Settings. Only the main window has the store it stands on,
// so its scope provides it (mainWindowSettings); in any other window reading
// it is an error.
inline const auto settingsProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::shared_ptr<Settings> {
        throw std::logic_error("settingsProvider: this window has no settings; the main window's scope provides them");
    },
    {.name = "settingsProvider"});

// The main window's Settings over its boxes "settings" and "user_subs", the
// scope's account document, the SIP engine's port, the window's environment
// and the window's log.
std::shared_ptr<Settings> mainWindowSettings(platform::state::Ref& ref, AppBoxes& boxes,
                                             std::shared_ptr<EngineSettingsPort> engine,
                                             std::shared_ptr<SettingsEnvironment> environment);

}  // namespace corvala
