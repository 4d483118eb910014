/*
 * Runs the toggles of an active call on one pattern: startAction resets the overlay's call id and
 * fetches the record, the port is told, and a changed copy of the record is stored. Because the
 * port comes first, a port call that throws leaves the stored record as it was. Transfer differs:
 * it only picks between closeTransfer and openTransfer and writes no record here.
 */
#include "app/features/calls/state/active_call_actions.h"

#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/transfer_steps.h"

namespace corvala {
namespace {

CallState startAction(platform::state::Scope& scope, int callId) {
    scope.set(currentOverlayCallIdProvider, -1);
    return scope.read(callStateProvider(callId));
}

std::shared_ptr<CallControlPort> port(platform::state::Scope& scope) {
    return scope.read(callControlPortProvider);
}

}  // namespace

// The direction comes from the caller's wasRecording, not from the record: with true, the port
// stops recording and false is stored.
void toggleRecording(platform::state::Scope& scope, int callId, bool wasRecording) {
    auto record = startAction(scope, callId);
    if (wasRecording) {
        port(scope)->stopRecord(callId);
    } else {
        port(scope)->startRecord(callId);
    }
    record.isRecording = !wasRecording;
    scope.set(callStateProvider(callId), record);
}

void toggleTransfer(platform::state::Scope& scope, int callId) {
    if (startAction(scope, callId).isTransferring) {
        closeTransfer(scope, callId);
    } else {
        openTransfer(scope, callId);
    }
}

void toggleHold(platform::state::Scope& scope, int callId) {
    auto record = startAction(scope, callId);
    if (record.hold) {
        port(scope)->reinvite(callId, 1);
    } else {
        port(scope)->setHold(callId);
    }
    record.hold = !record.hold;
    scope.set(callStateProvider(callId), record);
}

void toggleMicrophone(platform::state::Scope& scope, int callId) {
    auto record = startAction(scope, callId);
    // For an unmuted call the port gets true and true is stored, so both hold the same value.
    port(scope)->mute(callId, !record.muted);
    record.muted = !record.muted;
    scope.set(callStateProvider(callId), record);
}

}  // namespace corvala
