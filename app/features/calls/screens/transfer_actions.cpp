/*
 * Carries out the transfer steps by writing the shared transfer providers and driving the
 * call-control port. A start step asks dialTarget first, then records the target's details, the
 * transfer's type and the source call id, and gives the port its dialling order last, so the
 * providers already describe the transfer when the port acts. The completing and cancelling steps
 * take no call id: they find both calls in those providers.
 */
#include "app/features/calls/screens/transfer_actions.h"

#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/dialling.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/session/account/domain.h"

namespace components {
namespace {

std::string domainName(platform::state::Scope& scope) { return scope.read(corvala::domainProvider).domainName; }

corvala::CallDetails targetDetails(platform::state::Scope& scope, const std::string& number) {
    auto details =
        corvala::searchCallDetails(number, *scope.read(corvala::persistentContactsProvider), domainName(scope));
    details.forTransfer = true;
    return details;
}

// Changes only the stored record; a step that needs the call held on the line must also call
// setHold on the port, as the attended start does.
void markHeld(platform::state::Scope& scope, int callId) {
    auto record = scope.read(corvala::callStateProvider(callId));
    record.hold = true;
    scope.set(corvala::callStateProvider(callId), record);
}

}  // namespace

void startBlindTransfer(platform::state::Scope& scope, int sourceCallId, const std::string& number) {
    const auto target = dialTarget(scope, number, utils::DialOrigin::user);
    // Nothing has been written yet, so a refused number leaves the transfer state as it was.
    if (!target) return;
    scope.set(corvala::transferringCallDetailsProvider, targetDetails(scope, number));
    markHeld(scope, sourceCallId);
    scope.set(corvala::transferTypeProvider, corvala::TransferType::blind);
    scope.set(corvala::transferringCallProvider, std::optional(sourceCallId));
    scope.read(corvala::callControlPortProvider)->xfer(sourceCallId, *target);
}

void startAttendedTransfer(platform::state::Scope& scope, int sourceCallId, const std::string& number) {
    const auto target = dialTarget(scope, number, utils::DialOrigin::user);
    if (!target) return;
    const auto port = scope.read(corvala::callControlPortProvider);
    port->setHold(sourceCallId);
    markHeld(scope, sourceCallId);
    const auto details = targetDetails(scope, number);
    scope.set(corvala::transferringCallDetailsProvider, details);
    scope.set(corvala::transferTypeProvider, corvala::TransferType::attended);
    scope.set(corvala::transferringCallProvider, std::optional(sourceCallId));
    // The consultation call is placed like an outgoing one, so its details go to the outgoing slot
    // too, before makeCall.
    scope.set(corvala::outgoingCallDetailsProvider, std::optional(details));
    port->makeCall(*target);
}

void transferAbonent(platform::state::Scope& scope) {
    const auto destination = scope.read(corvala::transferDestinationCallProvider);
    const auto transferring = scope.read(corvala::transferringCallProvider);
    if (!destination || !transferring) return;
    scope.read(corvala::callControlPortProvider)->transfer(*transferring, *destination);
}

void cancelConference(platform::state::Scope& scope) {
    const auto transferring = scope.read(corvala::transferringCallProvider);
    const auto destination = scope.read(corvala::transferDestinationCallProvider);
    const auto port = scope.read(corvala::callControlPortProvider);
    // Copied before anything is ended or reset: its hold flag decides about the reinvite, and the
    // copy is the base of the record written at the end.
    const auto record = transferring ? std::optional(scope.read(corvala::callStateProvider(*transferring)))
                                     : std::nullopt;
    if (destination) port->hangupCall(*destination);
    if (record && record->hold) port->reinvite(*transferring, 1);
    // The ids were copied to locals above, so the last write still knows its call after the reset.
    corvala::resetTransferProviders(scope);
    if (!record) return;
    auto folded = *record;
    folded.isTransferring = !folded.isTransferring;
    folded.hold = false;
    scope.set(corvala::callStateProvider(*transferring), folded);
}

}  // namespace components
