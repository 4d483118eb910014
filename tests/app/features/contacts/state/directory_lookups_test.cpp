#include "app/features/contacts/state/directory_lookups.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvala {
namespace {

Contact user(std::int64_t id, std::string displayName, std::optional<std::string> name, std::optional<std::int64_t> pin,
             ContactType type = ContactType::domainUsers) {
    return {.id = id, .contactType = type, .displayName = std::move(displayName), .name = std::move(name), .pin = pin};
}

// Of two entries with one key the later is found; an entry without the key,
// or of another directory, is not; a domain user with an empty SIP user name
// is found by contactsByName only. The same whether the list carries its
// lookups (a loaded list) or they are made for a list set by hand.
TEST(DirectoryLookups, FindTheLastEntryOfAKeyInTheirDirectory) {
    const std::vector<Contact> contacts{
        user(1, "first", "101", 500), user(1, "second", "102", 501), user(2, "third", "101", 500),
        user(3, "no name", "", std::nullopt), user(1, "book", std::nullopt, 500, ContactType::domain)};
    for (const bool carried : {false, true}) {
        const ContactList list = carried ? withLookups(contacts) : sharedList(contacts);
        EXPECT_EQ(lookupsOf(list) != nullptr, carried);
        const auto nameOf = [](const Contact* found) { return found ? found->displayName : std::string("-"); };
        const struct {
            const Contact* found;
            std::string expected;
        } cases[] = {
            {contactsByIdIn(list, ContactType::domainUsers)->find(1), "second"},
            {contactsByIdIn(list, ContactType::domain)->find(1), "book"},
            {contactsByIdIn(list, ContactType::personal)->find(1), "-"},
            {contactsByNameIn(list, ContactType::domainUsers)->find("101"), "third"},
            {contactsByNameIn(list, ContactType::domainUsers)->find(""), "no name"},
            {contactsByNameIn(list, ContactType::domain)->find("101"), "-"},
            {contactsByPinIn(list, ContactType::domainUsers)->find(500), "third"},
            {contactsByPinIn(list, ContactType::domain)->find(500), "book"},
            {usersByNameIn(list)->find("102"), "second"},
            {usersByNameIn(list)->find(""), "-"},
        };
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            EXPECT_EQ(nameOf(cases[i].found), cases[i].expected) << "case " << i << (carried ? ", carried" : ", made");
        }
        // What is found is the listed contact itself, not a copy.
        EXPECT_EQ(usersByNameIn(list)->find("102"), &(*list)[1]);
    }
}

TEST(DirectoryLookups, GroupsAreFoundByIdAndSearchedInTheirCarriedIndex) {
    const std::vector<ContactGroup> groups{
        {.id = 5, .displayName = "Sales", .contactType = ContactType::domainUsers, .contacts = {user(1, "Ann", "101", 1)}},
        {.id = 5, .displayName = "Partners", .contactType = ContactType::domain}};
    const ContactGroupList list = withLookups(groups);
    EXPECT_EQ(groupsByIdIn(list, ContactType::domainUsers)->find(5), &(*list)[0]);
    EXPECT_EQ(groupsByIdIn(list, ContactType::domain)->find(5), &(*list)[1]);
    EXPECT_EQ(&searchIndexOf(list)->groups(), list.get());
    const SearchResult found = searchIn(searchIndexOf(list), "ann");
    ASSERT_EQ(found->hits.size(), 1u);
    EXPECT_EQ(&found->contactAt(0, 0), &(*list)[0].contacts[0]);
}

}  // namespace
}  // namespace corvala
