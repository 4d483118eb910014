#pragma once

#include <memory>
#include <stdexcept>

#include "app/state/settings.h"
#include "platform/state/state.h"

namespace corvala {

// The window's one Settings. Only the main window has the store it stands on,
// so its scope provides it, built from the handles it needs:
//
//   settingsProvider.overrideWith([&](platform::state::Ref& ref) {
//       return std::make_shared<Settings>(Settings::Dependencies{
//           .settings = boxes.settings(), .userSubs = boxes.box("user_subs"),
//           .accountConfig = ref.read(accountConfigProvider), .engine = ..., .environment = ..., .log = ...});
//   })
inline const auto settingsProvider = platform::state::derived(
    [](platform::state::Ref&) -> std::shared_ptr<Settings> {
        throw std::logic_error("settingsProvider: this window has no settings; the main window's scope provides them");
    },
    {.name = "settingsProvider"});

}  // namespace corvala
