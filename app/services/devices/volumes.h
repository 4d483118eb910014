#pragma once

#include "app/session/settings/settings_provider.h"
#include "platform/state/declare.h"

namespace corvala {

// The microphone and speaker volumes, 0 to 100. They start from the settings
// "inVolume" and "outVolume"; the volume control sets them, stores each
// change and gives it to the engine.
inline const auto inputVolumeProvider = platform::state::cell(
    [](platform::state::Ref& ref) { return ref.read(settingsProvider)->inVolume(); }, {.name = "inputVolumeProvider"});
inline const auto outputVolumeProvider = platform::state::cell(
    [](platform::state::Ref& ref) { return ref.read(settingsProvider)->outVolume(); }, {.name = "outputVolumeProvider"});

}  // namespace corvala
