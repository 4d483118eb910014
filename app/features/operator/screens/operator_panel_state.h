#pragma once

#include <optional>

#include "app/hub/app_state_notifier.h"
#include "platform/state/declare.h"

namespace corvala {

// The hub's state as the operator panel reads it, one handle per field, so
// that a change of one field (the second counter above all) rebuilds only the
// part of the panel that shows it. Tests replace panelAppStateProvider.
inline const auto panelAppStateProvider = platform::state::derived(
    [](platform::state::Ref& ref) { return ref.watch(appStateControllerProvider); },
    {.name = "panelAppStateProvider"});

inline const auto panelPresenceProvider = platform::state::derived(
    [](platform::state::Ref& ref) { return ref.watch(panelAppStateProvider).appPresence; },
    {.name = "panelPresenceProvider"});

inline const auto panelAcdCallProvider = platform::state::derived(
    [](platform::state::Ref& ref) { return ref.watch(panelAppStateProvider).currentAcdCall; },
    {.name = "panelAcdCallProvider"});

inline const auto panelReadyForCallsProvider = platform::state::derived(
    [](platform::state::Ref& ref) { return ref.watch(panelAppStateProvider).readyForCalls; },
    {.name = "panelReadyForCallsProvider"});

inline const auto panelStateSecondProvider = platform::state::derived(
    [](platform::state::Ref& ref) { return ref.watch(panelAppStateProvider).currentStateSecond; },
    {.name = "panelStateSecondProvider"});

}  // namespace corvala
