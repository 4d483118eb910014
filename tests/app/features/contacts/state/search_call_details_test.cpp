#include "app/features/contacts/state/search_call_details.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/contacts/state/directory_lookups.h"
#include "tests/support/recorded_log.h"

namespace corvala {
namespace {

Contact user(std::int64_t id, std::string name, std::int64_t pin, std::string domain = "example.nimbo") {
    return {.id = id, .contactType = ContactType::domainUsers, .name = name, .pin = pin, .domainName = domain};
}

TEST(SearchCallDetails, FindsTheFirstContactOfTheDomainByPinOrSipUserName) {
    const std::vector<Contact> contacts{
        user(1, "anna", 101, "other.nimbo"),
        user(2, "105", 102),
        user(3, "boris", 105),
        {.id = 4, .contactType = ContactType::personal, .pin = 200, .domainName = "example.nimbo"},
    };
    const struct {
        std::string number;
        std::int64_t contactId;  // -1: the unknown contact
        CallNumberType type;
    } cases[] = {
        {"102", 2, CallNumberType::pin},    // by PIN
        {"boris", 3, CallNumberType::sip},  // by SIP user name
        {"105", 2, CallNumberType::sip},    // an earlier name match beats a later PIN match
        {"200", 4, CallNumberType::pin},    // address-book entries have no SIP user name
        {"anna", -1, CallNumberType::sip},  // another domain's contact never matches
        {"101", -1, CallNumberType::sip},   {"0102", -1, CallNumberType::sip},  // exact text: no leading zeros
        {"Boris", -1, CallNumberType::sip},                                     // case-sensitive
    };
    test_support::RecordedLog log;
    // The same answers from the records walked and from a loaded list's index.
    const ContactList loaded = withLookups(SharedRecords<Contact>(contacts));
    ASSERT_NE(lookupsOf(loaded), nullptr);
    for (const auto& searched : cases) {
        for (const CallDetails& details : {searchCallDetails(searched.number, contacts, "example.nimbo"),
                                           searchCallDetails(searched.number, loaded, "example.nimbo")}) {
            EXPECT_EQ(details.contact.id, searched.contactId) << searched.number;
            EXPECT_EQ(details.number, (CallNumber{searched.type, searched.number})) << searched.number;
            if (searched.contactId == -1) {
                EXPECT_EQ(details, CallDetails::unknown(searched.number, "example.nimbo"));
            }
        }
    }
}

TEST(SearchCallDetails, LogsTheSearchAndAMiss) {
    test_support::RecordedLog log;
    searchCallDetails("777", SharedRecords<Contact>{}, "example.nimbo");
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "[D] contactForCallProvider: Trying to find contact for 777 (domain example.nimbo)",
                             "[D] contactForCallProvider: Nothing found for 777, treating it as unknown contact",
                         }));
}

}  // namespace
}  // namespace corvala
