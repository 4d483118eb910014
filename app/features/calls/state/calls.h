#pragma once

// The calls of the main window, each under the engine's integer call id.
// The engine numbers calls upward and never reuses an id within a run, but
// readers must not assume that ids are small or dense.

#include <vector>

#include "app/core/models/call_records.h"
#include "platform/state/declare.h"
#include "telvox/pjproject_binds/enums.h"

namespace corvala {

// Every call id of the run in the order the calls were first seen. The call
// rules append an id at its call's first callback and never remove one.
inline const auto callIdsProvider = platform::state::cell(std::vector<int>(), {.name = "callIdsProvider"});

// A call's state; DISCONNECTED means no call runs under the id (never used,
// or ended: the call rules put an ended call back to this initial value).
inline const auto callStateProvider = platform::state::cellFamily<int>(
    [](platform::state::Ref&, int callId) { return CallState{.callId = callId}; }, {.name = "callStateProvider"});

// Whom the call is with: unknown until the call rules bind its details at
// its first callback, and again after it ended.
inline const auto callDetailsProvider = platform::state::cellFamily<int>(
    [](platform::state::Ref&, int) { return CallDetails::unknown(); }, {.name = "callDetailsProvider"});

// The states of the calls that run, in the order of callIdsProvider: every
// state but DISCONNECTED and NULL.
inline const auto activeCallsProvider = platform::state::derived(
    [](platform::state::Ref& ref) {
        std::vector<CallState> active;
        for (int callId : ref.watch(callIdsProvider)) {
            const CallState& call = ref.watch(callStateProvider(callId));
            if (call.state != telvox::PjsipInvState::pjsipInvStateDisconnected &&
                call.state != telvox::PjsipInvState::pjsipInvStateNull) {
                active.push_back(call);
            }
        }
        return active;
    },
    {.name = "activeCallsProvider"});

}  // namespace corvala
