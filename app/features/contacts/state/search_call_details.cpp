/*
 * Finds the contact behind a call's number by one of two routes, a walk over the list or the index
 * that a directory list carries. Both log the search first and end in detailsOf, which turns a
 * contact or null into the call details. The walk is also the fallback of the index route.
 */
#include "app/features/contacts/state/search_call_details.h"

#include "app/core/logging/app_log.h"
#include "app/features/contacts/state/directory_lookups.h"

namespace corvala {
namespace {

// Compared as text: PIN 42 matches "42" but not "042", and a contact without a PIN does not match.
bool reachedByPin(const Contact& contact, const std::string& number) {
    return contact.pin && std::to_string(*contact.pin) == number;
}

// List order decides between several matches. The pointer leads into the list's records and is
// good only while they live.
const Contact* firstReached(const std::string& number, const SharedRecords<Contact>& contacts,
                            const std::string& domainName) {
    for (const Contact& contact : contacts) {
        if (contact.domainName == domainName && (reachedByPin(contact, number) || contact.name == number)) {
            return &contact;
        }
    }
    return nullptr;
}

void logSearch(const std::string& number, const std::string& domainName) {
    logging::appLog().debug("contactForCallProvider: Trying to find contact for " + number + " (domain " + domainName +
                            ")");
}

CallDetails detailsOf(const Contact* found, const std::string& number, const std::string& domainName) {
    if (!found) {
        logging::appLog().debug("contactForCallProvider: Nothing found for " + number +
                                ", treating it as unknown contact");
        return CallDetails::unknown(number, domainName);
    }
    // The lookup does not tell what matched, so the PIN is tested again; it wins when PIN and user
    // name are both the number.
    const bool byPin = reachedByPin(*found, number);
    return {.contact = *found, .number = {.type = byPin ? CallNumberType::pin : CallNumberType::sip, .number = number}};
}

}  // namespace

CallDetails searchCallDetails(const std::string& number, const SharedRecords<Contact>& contacts,
                              const std::string& domainName) {
    logSearch(number, domainName);
    return detailsOf(firstReached(number, contacts, domainName), number, domainName);
}

CallDetails searchCallDetails(const std::string& number, const ContactList& contacts, const std::string& domainName) {
    logSearch(number, domainName);
    const ContactLookups* carried = lookupsOf(contacts);
    // A miss in a carried index is final and starts no walk.
    const Contact* found = carried ? carried->byCallNumber.find(number) : nullptr;
    // The index holds every domain's contacts: one of another domain sends
    // the search to the walk, which passes over it.
    if (!carried || (found && found->domainName != domainName)) found = firstReached(number, *contacts, domainName);
    return detailsOf(found, number, domainName);
}

}  // namespace corvala
