#include "app/features/contacts/state/search_call_details.h"

#include "app/core/logging/app_log.h"

namespace corvala {

CallDetails searchCallDetails(const std::string& number, const SharedRecords<Contact>& contacts,
                              const std::string& domainName) {
    logging::appLog().debug("contactForCallProvider: Trying to find contact for " + number + " (domain " + domainName +
                            ")");
    for (const Contact& contact : contacts) {
        if (contact.domainName != domainName) continue;
        const bool byPin = contact.pin && std::to_string(*contact.pin) == number;
        if (byPin || contact.name == number) {
            return {.contact = contact,
                    .number = {.type = byPin ? CallNumberType::pin : CallNumberType::sip, .number = number}};
        }
    }
    logging::appLog().debug("contactForCallProvider: Nothing found for " + number + ", treating it as unknown contact");
    return CallDetails::unknown(number, domainName);
}

}  // namespace corvala
