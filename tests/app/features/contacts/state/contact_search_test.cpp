#include "app/features/contacts/state/contact_search.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_query.h"
#include "platform/state/state.h"
#include "tests/support/event_loop.h"

namespace corvala {
namespace {

Contact person(std::int64_t id, std::string displayName, std::optional<std::int64_t> pin = std::nullopt,
               std::vector<std::string> numbers = {}) {
    Contact contact{.id = id, .contactType = ContactType::domainUsers, .displayName = displayName, .pin = pin};
    for (std::string& number : numbers) contact.numbers.push_back({.number = number});
    return contact;
}

ContactGroup group(std::int64_t id, std::string name, std::vector<Contact> contacts,
                   std::optional<std::int64_t> pin = std::nullopt) {
    return {.id = id,
            .displayName = name,
            .childNum = static_cast<std::int64_t>(contacts.size()),
            .contactType = ContactType::domainUsers,
            .contacts = contacts,
            .groupPin = pin};
}

// "group id: contact ids" per group of the result.
std::vector<std::string> outline(const ContactGroupList& groups) {
    std::vector<std::string> out;
    for (const ContactGroup& found : *groups) {
        std::string line = std::to_string(found.id) + ":";
        for (const Contact& contact : found.contacts) line += " " + std::to_string(contact.id);
        out.push_back(line);
    }
    return out;
}

const ContactGroupList kDirectory = sharedList<ContactGroup>({
    group(1, "Sales", {person(11, "Иван Петров", 1234), person(12, "Olga", 77, {"+7 923 555 0101"})}, 500),
    group(2, "Support", {person(21, "Boris"), person(22, "ддс Анна"), person(23, "Иванка")}),
    group(3, "Склад ДДС", {person(31, "Pavel")}),
    group(4, "Nuance", {person(41, "Max")}),
});

TEST(SearchContactGroups, FindsByLowerCasedTextAndRanksDdsFirst) {
    const struct {
        std::string query;
        std::vector<std::string> expected;
    } cases[] = {
        {"ИВАН", {"1: 11", "2: 23"}},                   // Unicode lower-casing on both sides
        {"23", {"1: 11 12"}},                           // PIN 1234 and the number text "+7 923 555 0101"
        {"sales", {"1: 11 12"}},                        // a group matching by name alone comes whole
        {"500", {"1: 11 12"}},                          // and by its PIN
        {"nu", {"4: 41"}},                              // "nu" is not in "Sales"
        {"анна", {"2: 22"}},                            // matches only contacts: the group is reduced
        {"а", {"3: 31", "1: 11", "2: 22 23"}},          // ДДС records first, both parts in input order
        {"o", {"1: 12", "2: 21"}},                      // "Boris" and "Olga"; the group name "Support" is not enough
        {"zzz", {}},
        {"", {}},
    };
    for (const auto& searched : cases) {
        EXPECT_EQ(outline(searchContactGroups({kDirectory, searched.query})), searched.expected) << searched.query;
    }
}

TEST(SearchContactGroups, AMatchMayNotSpanTwoFields) {
    // The display name ends with "7" and the PIN begins with "7": "77" is in neither.
    const auto groups = sharedList<ContactGroup>({group(1, "G", {person(1, "Agent 7", 7)})});
    EXPECT_TRUE(searchContactGroups({groups, "77"})->empty());
    EXPECT_EQ(outline(searchContactGroups({groups, "7"})), std::vector<std::string>{"1: 1"});
}

TEST(SearchContactGroups, ALargeDirectorySearchedInRunsKeepsItsOrder) {
    // 24 groups of 1,000 contacts are searched in several runs side by side:
    // the hits of the first, a middle and the last run come back in the
    // directory's order, the ДДС group of another run first.
    std::vector<ContactGroup> groups;
    for (std::int64_t g = 0; g < 24; ++g) {
        std::vector<Contact> contacts;
        for (std::int64_t c = 0; c < 1000; ++c) {
            const std::int64_t id = g * 1000 + c;
            const bool target = (g == 0 || g == 9 || g == 23) && (c == 5 || c == 999);
            contacts.push_back(person(id, (target ? "Target " : "User ") + std::to_string(id)));
        }
        groups.push_back(group(g, g == 17 ? "ДДС target desk" : "Group " + std::to_string(g), std::move(contacts)));
    }
    const auto found = searchContactGroups({sharedList(std::move(groups)), "TARGET"});
    ASSERT_EQ(found->size(), 4U);
    EXPECT_EQ((*found)[0].id, 17);
    EXPECT_EQ((*found)[0].contacts.size(), 1000U);
    EXPECT_EQ(outline(sharedList(std::vector<ContactGroup>(found->begin() + 1, found->end()))),
              (std::vector<std::string>{"0: 5 999", "9: 9005 9999", "23: 23005 23999"}));
}

TEST(CustomComparator, RanksNamesWithDdsFirst) {
    EXPECT_EQ(customComparator("Отдел ДДС", "Sales"), -1);
    EXPECT_EQ(customComparator("Sales", "ддс"), 1);
    EXPECT_EQ(customComparator("ДдС 1", "дДс 2"), 0);
    EXPECT_EQ(customComparator("Sales", "Support"), 0);
}

TEST(ContactGroupsSearchProvider, PublishesOnlyTheLatestQueryAndKeepsItOverAReload) {
    platform::state::Scope scope;
    scope.set(persistentContactGroupsProvider, kDirectory);
    const auto search = contactGroupsSearchProvider(ContactType::domainUsers);
    std::vector<std::vector<std::string>> published;
    const auto subscription = scope.listen(search, [&](const platform::state::AsyncValue<SearchResult>& value) {
        if (value.status == platform::state::AsyncStatus::data) {
            published.push_back(outline(sharedList((*value.value)->toGroups())));
        }
    });
    const auto waitForData = [&] {
        return test_support::waitUntil([&] { return !scope.read(search).isLoading(); });
    };

    // An empty query finds nothing at once; another is searched on a worker.
    EXPECT_TRUE(scope.read(search).value.value()->hits.empty());
    for (const char* query : {"Ива", "Bor", "nu"}) {
        scope.set(searchQueryProvider, query);
        EXPECT_TRUE(scope.read(search).isLoading()) << query;
    }
    ASSERT_TRUE(waitForData());
    EXPECT_EQ(published, (std::vector<std::vector<std::string>>{{"4: 41"}}));

    // A reload of the directory leaves the result until the query changes.
    const SearchResult before = *scope.read(search).value;
    scope.set(persistentContactGroupsProvider,
              sharedList<ContactGroup>({group(5, "Nurses", {}), group(4, "Nuance", {person(41, "Max")})}));
    EXPECT_EQ(*scope.read(search).value, before);
    scope.set(searchQueryProvider, "nur");
    ASSERT_TRUE(waitForData());
    EXPECT_EQ(published.back(), std::vector<std::string>{"5:"});
}

TEST(ContactGroupsSearchProvider, AQueryTypedBeforeTheDirectoryCameSearchesItWhenItComes) {
    platform::state::Scope scope;
    const auto search = contactGroupsSearchProvider(ContactType::domainUsers);
    const auto subscription = scope.listen(search, [](const platform::state::AsyncValue<SearchResult>&) {});
    const auto found = [&] {
        EXPECT_TRUE(test_support::waitUntil([&] { return !scope.read(search).isLoading(); }));
        return outline(sharedList((*scope.read(search).value)->toGroups()));
    };
    scope.set(searchQueryProvider, std::string("Max"));
    EXPECT_EQ(found(), std::vector<std::string>{});
    scope.set(persistentContactGroupsProvider, kDirectory);
    EXPECT_EQ(found(), std::vector<std::string>{"4: 41"});
}

}  // namespace
}  // namespace corvala
