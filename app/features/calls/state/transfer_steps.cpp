/*
 * Turns the user's transfer actions into requests on the call control port and writes to two kinds
 * of shared state: the source call's own record and the transfer cells. Starting a transfer fills
 * the type, source and target cells, and the later steps read the source and destination cells
 * back to learn which calls to act on. The ending steps therefore read ids and the hold flag
 * first, speak to the port next, and only then clear the cells.
 */
#include "app/features/calls/state/transfer_steps.h"

#include "app/core/logging/app_log.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/dialling.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/session/account/domain.h"

namespace corvala {
namespace {

void markHeld(platform::state::Access& state, int callId, bool transferring) {
    auto record = state.read(callStateProvider(callId));
    record.hold = true;
    // The argument can only raise the mark: passing false, as the blind start does, leaves a call
    // that is already in transfer mode in that mode.
    record.isTransferring = record.isTransferring || transferring;
    state.set(callStateProvider(callId), record);
}

}  // namespace

void openTransfer(platform::state::Access& state, int callId, const std::optional<CallDetails>& target) {
    if (target) state.set(transferringCallDetailsProvider, *target);
    state.update(callStateProvider(callId), [](CallState call) {
        call.isTransferring = true;
        return call;
    });
}

void closeTransfer(platform::state::Access& state, int callId) {
    auto record = state.read(callStateProvider(callId));
    const auto port = state.read(callControlPortProvider);
    // The id is looked up through the transfer cells, so this has to come before
    // resetTransferProviders. For a call that does not own the running transfer the lookup is
    // empty and nothing is hung up.
    if (const auto consultation = state.read(ownConsultationCallProvider(callId))) port->hangupCall(*consultation);
    // The copy still has the hold flag from before closing; a call that was not held gets no
    // reinvite.
    if (record.hold) port->reinvite(callId, 1);
    if (runsOwnTransfer(state, callId)) resetTransferProviders(state);
    record.hold = false;
    record.isTransferring = false;
    state.set(callStateProvider(callId), record);
}

CallDetails transferTarget(platform::state::Access& state, const std::string& number) {
    auto details =
        searchCallDetails(number, state.read(persistentContactsProvider), state.read(domainProvider).domainName);
    details.forTransfer = true;
    return details;
}

void startBlindTransfer(platform::state::Access& state, int sourceCallId, const CallDetails& target) {
    const auto uri = dialTarget(state, target.number.number, utils::DialOrigin::user);
    if (!uri) return;
    state.set(transferringCallDetailsProvider, target);
    // No hold request goes to the port here, yet closeTransfer and cancelConference will find the
    // flag set and send their reinvite.
    markHeld(state, sourceCallId, false);
    state.set(transferTypeProvider, TransferType::blind);
    state.set(transferringCallProvider, std::optional(sourceCallId));
    state.read(callControlPortProvider)->xfer(sourceCallId, *uri);
}

void startAttendedTransfer(platform::state::Access& state, int sourceCallId, const CallDetails& target,
                           utils::DialOrigin origin) {
    const auto uri = dialTarget(state, target.number.number, origin);
    if (!uri) return;
    const auto port = state.read(callControlPortProvider);
    // The port is asked before anything is written, so if setHold throws, the record and the cells
    // keep their old values.
    port->setHold(sourceCallId);
    markHeld(state, sourceCallId, true);
    state.set(transferringCallDetailsProvider, target);
    state.set(transferTypeProvider, TransferType::attended);
    state.set(transferringCallProvider, std::optional(sourceCallId));
    CallDetails consultation = target;
    consultation.forTransfer = true;
    // Must be in place before makeCall: the first callback recognises the consultation call by
    // these details, and only then is transferDestinationCallProvider filled.
    state.set(outgoingCallDetailsProvider, std::optional(consultation));
    port->makeCall(*uri);
}

void transferAbonent(platform::state::Access& state) {
    const auto destination = state.read(transferDestinationCallProvider);
    const auto transferring = state.read(transferringCallProvider);
    // The destination stays empty until the consultation call's first callback, so a request made
    // before that ends here.
    if (!destination || !transferring) {
        logging::appLog().error("transfer: no consultation call to hand the party over to; nothing sent");
        return;
    }
    state.read(callControlPortProvider)->transfer(*transferring, *destination);
}

void cancelConference(platform::state::Access& state) {
    const auto transferring = state.read(transferringCallProvider);
    const auto destination = state.read(transferDestinationCallProvider);
    const auto port = state.read(callControlPortProvider);
    // Read before the hang-up, so that an unknown call throws while nothing has been sent. Without
    // a transferring call the record is empty, and only a possible hang-up and the reset remain.
    const auto record = transferring ? std::optional(state.read(callStateProvider(*transferring))) : std::nullopt;
    if (destination) port->hangupCall(*destination);
    if (record && record->hold) port->reinvite(*transferring, 1);
    resetTransferProviders(state);
    if (!record) return;
    auto folded = *record;
    folded.isTransferring = !folded.isTransferring;
    folded.hold = false;
    state.set(callStateProvider(*transferring), folded);
}

}  // namespace corvala
