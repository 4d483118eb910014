/*
 * Places calls, either from finished call details or from the number in the dial field. Both ways
 * end in dialDetails, which stores the details in their provider before it asks the call control
 * port to dial, so they are already in place when makeCall runs.
 */
#include "app/components/dialling.h"

#include "app/calls/main_screen.h"
#include "app/calls/outgoing_call.h"
#include "app/state/call_control_port.h"
#include "app/state/contacts/directory.h"
#include "app/state/contacts/search_call_details.h"
#include "app/state/domain.h"
#include "app/utils/addresses.h"

namespace components {

void dialDetails(platform::state::Scope& scope, const corvala::CallDetails& details) {
    scope.set(corvala::outgoingCallDetailsProvider, details);
    const QString uri = utils::toSipUri(QString::fromStdString(details.number.number),
                                        QString::fromStdString(scope.read(corvala::domainProvider).domainName));
    scope.read(corvala::callControlPortProvider)->makeCall(uri.toStdString());
}

void dialTypedNumber(platform::state::Scope& scope) {
    const std::string number = scope.read(corvala::dialNumberProvider);
    const auto contacts = scope.read(corvala::persistentContactsProvider);
    dialDetails(scope, corvala::searchCallDetails(number, *contacts, scope.read(corvala::domainProvider).domainName));
    // Cleared last, so that the typed number stays in the field if the lookup or the call throws.
    scope.set(corvala::dialNumberProvider, std::string());
}

}  // namespace components
