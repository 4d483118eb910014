#pragma once

#include "platform/state/declare.h"
#include "platform/state/scope.h"

namespace corvala {

// The call of the active-calls row the pointer entered last; -1 after any
// menu action. It lives as long as the window.
inline const auto currentOverlayCallIdProvider = platform::state::cell(-1, {.name = "currentOverlayCallIdProvider"});

// The four operations of an active call's menu. Each forgets the row under
// the pointer first, decides by the call's current record and then writes
// the record with the flags it changed, without waiting for the core. When
// the core no longer knows the call the operation throws before writing,
// and the record keeps its flags.

// Recording is decided by the flag of the record the menu was built from.
void toggleRecording(platform::state::Scope& scope, int callId, bool wasRecording);
// Opens or closes the call's transfer controls (the transfer's steps).
void toggleTransfer(platform::state::Scope& scope, int callId);
// Hold goes to the core's call; unhold by a re-INVITE through the SIP worker.
// The core's report of the call's audio then settles the flag (hold.h).
void toggleHold(platform::state::Scope& scope, int callId);
void toggleMicrophone(platform::state::Scope& scope, int callId);

}  // namespace corvala
