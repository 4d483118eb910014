#include "app/features/calls/state/dialling.h"

#include <nlohmann/json.hpp>

#include "app/core/logging/app_log.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/session/account/domain.h"

namespace components {

std::optional<std::string> dialTarget(platform::state::Access& ref, const std::string& number,
                                      utils::DialOrigin origin) {
    const auto address = utils::dialAddress(number, ref.read(corvala::domainProvider).domainName, origin);
    if (address.accepted()) return address.uri;
    // Quoted as JSON, so that what came from outside stays on its log line.
    logging::appLog().error(std::string("dialling: not calling ") +
                            (origin == utils::DialOrigin::outside ? "the outside number " : "the number ") +
                            nlohmann::json(number).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                            ": " + address.refusal);
    return std::nullopt;
}

bool dialDetails(platform::state::Access& ref, const corvala::CallDetails& details, utils::DialOrigin origin) {
    const auto uri = dialTarget(ref, details.number.number, origin);
    if (!uri) return false;
    ref.set(corvala::outgoingCallDetailsProvider, details);
    ref.read(corvala::callControlPortProvider)->makeCall(*uri);
    return true;
}

void dialTypedNumber(platform::state::Access& ref) {
    const std::string number = ref.read(corvala::dialNumberProvider);
    const auto contacts = ref.read(corvala::persistentContactsProvider);
    const auto details = corvala::searchCallDetails(number, *contacts, ref.read(corvala::domainProvider).domainName);
    // A refused number stays in the field for the user to mend.
    if (dialDetails(ref, details, utils::DialOrigin::user)) ref.set(corvala::dialNumberProvider, std::string());
}

}  // namespace components
