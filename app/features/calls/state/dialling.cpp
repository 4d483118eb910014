/*
 * Turns a number into a call in three layers: dialTypedNumber looks up the details, dialDetails
 * stores them and places the call, and dialTarget checks the number. A refusal travels up as an
 * empty optional and then as false, before the outgoing details or the dial field have been
 * touched.
 */
#include "app/features/calls/state/dialling.h"

#include <nlohmann/json.hpp>

#include "app/core/logging/app_log.h"
#include "app/features/calls/state/call_control_port.h"
#include "app/features/calls/state/dial_field.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_call_details.h"
#include "app/session/account/domain.h"

namespace corvala {

std::optional<std::string> dialTarget(platform::state::Access& ref, const std::string& number,
                                      utils::DialOrigin origin) {
    const auto address = utils::dialAddress(number, ref.read(domainProvider).domainName, origin);
    if (address.accepted()) return address.uri;
    // Quoted as JSON, so that what came from outside stays on its log line.
    logging::appLog().error(std::string("dialling: not calling ") +
                            (origin == utils::DialOrigin::outside ? "the outside number " : "the number ") +
                            nlohmann::json(number).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) +
                            ": " + address.refusal);
    return std::nullopt;
}

bool dialDetails(platform::state::Access& ref, const CallDetails& details, utils::DialOrigin origin) {
    const auto uri = dialTarget(ref, details.number.number, origin);
    if (!uri) return false;
    // Must come before makeCall: the call rules bind these details to the next new outgoing call,
    // which could otherwise get those of the previous dialling.
    ref.set(outgoingCallDetailsProvider, details);
    ref.read(callControlPortProvider)->makeCall(*uri);
    // The port reports no outcome, so true means the request was handed over, not that the far
    // side was reached.
    return true;
}

void dialTypedNumber(platform::state::Access& ref) {
    const std::string number = ref.read(dialNumberProvider);
    const auto contacts = ref.read(persistentContactsProvider);
    const auto details = searchCallDetails(number, contacts, ref.read(domainProvider).domainName);
    // A refused number stays in the field for the user to mend.
    if (dialDetails(ref, details, utils::DialOrigin::user)) ref.set(dialNumberProvider, std::string());
}

}  // namespace corvala
