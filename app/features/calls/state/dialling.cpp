#include "app/features/calls/state/dialling.h"

#include "app/core/utils/addresses.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/session/account/domain.h"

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
    scope.set(corvala::dialNumberProvider, std::string());
}

}  // namespace components
