/*
 * Checks that favourite contacts are kept per user and contact type in the settings, resolve to
 * full contacts from the persistent list, and can be searched as one group. The fixture opens a
 * state scope over the settings of its base class, signs a user in and seeds four contacts; the
 * tests change favourites through the notifiers and read back ids, display names or the raw stored
 * value. The settings live outside the scope, so dropping the scope and opening another stands for
 * a restart.
 */
#include "app/features/contacts/state/favourites.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/search_query.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/settings_provider.h"
#include "tests/app/session/settings/settings_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/recorded_log.h"

namespace corvala {
namespace {

namespace state = platform::state;

Contact contact(std::int64_t id, ContactType type, std::string displayName) {
    return {.id = id, .contactType = type, .displayName = displayName, .domainName = "demo.pbx.test"};
}

class FavouritesTest : public SettingsFixture {
protected:
    FavouritesTest() { openScope(); }

    // Also called in mid-test: emplace() destroys a scope that is still held, so only what the
    // settings keep carries over.
    void openScope() {
        // The pointer shares ownership with an empty shared_ptr, so it refers to the fixture's
        // settings without owning them, and releasing it deletes nothing.
        scope_.emplace(std::vector{settingsProvider.overrideWith(
            [this](state::Ref&) { return std::shared_ptr<Settings>(std::shared_ptr<Settings>(), &settings()); })});
        signInAs("ivanov");
        // Id 7 appears under two contact types on purpose, and the order of this list is the order
        // favs() is expected to give.
        scope_->set(persistentContactsProvider, sharedList<Contact>({
                                                    contact(1, ContactType::personal, "Courier"),
                                                    contact(7, ContactType::domain, "Acme"),
                                                    contact(7, ContactType::domainUsers, "Boris"),
                                                    contact(9, ContactType::domainUsers, "Maria"),
                                                }));
    }
    // The user id stays 1 for each name, so what separates two users in these tests is the user
    // name.
    void signInAs(std::string userName) {
        scope_->set(authorizationDataProvider,
                    std::make_shared<AuthorizationData>(
                        AuthorizationData{.userName = userName, .userId = 1, .domainName = "demo.pbx.test"}));
    }
    std::shared_ptr<FavouritesNotifier> favourites(ContactType type) {
        return scope_->notifier(favouritesProvider(type));
    }
    std::vector<std::int64_t> ids(ContactType type) { return scope_->read(favouritesProvider(type)); }
    std::vector<std::string> favs() {
        std::vector<std::string> out;
        for (const Contact& found : *scope_->read(allFavsProvider)) out.push_back(found.displayName);
        return out;
    }

    // Declared before the scope and so destroyed after it.
    test_support::RecordedLog log_;
    std::optional<state::Scope> scope_;
};

TEST_F(FavouritesTest, AreStoredPerUserAndSurviveReopening) {
    EXPECT_TRUE(favs().empty());
    favourites(ContactType::domainUsers)->addContact(contact(9, ContactType::domainUsers, "Maria"));
    favourites(ContactType::domainUsers)->addContact(contact(9, ContactType::domainUsers, "Maria"));
    favourites(ContactType::personal)->addContact(contact(1, ContactType::personal, "Courier"));
    EXPECT_EQ(ids(ContactType::domainUsers), std::vector<std::int64_t>{9});
    // The key joins user name, contact type and "favs" with no separator. The contact was added
    // twice, yet the list holds 9 once.
    EXPECT_EQ(box().get("ivanovContactType.domainUsersfavs"), store::Value(store::Value::IntList{9}));

    scope_.reset();
    openScope();
    EXPECT_EQ(ids(ContactType::domainUsers), std::vector<std::int64_t>{9});
    // Maria was added first, but Courier comes first in the seeded list.
    EXPECT_EQ(favs(), (std::vector<std::string>{"Courier", "Maria"}));  // in the persistent order

    signInAs("petrov");
    EXPECT_TRUE(ids(ContactType::domainUsers).empty());
    EXPECT_TRUE(favs().empty());
    signInAs("ivanov");
    favourites(ContactType::personal)->removeContact(contact(1, ContactType::personal, "Courier"));
    EXPECT_EQ(favs(), std::vector<std::string>{"Maria"});
}

TEST_F(FavouritesTest, AnIdMatchesInEveryDirectory) {
    favourites(ContactType::domain)->addContact(contact(7, ContactType::domain, "Acme"));
    // Only id 7 of the domain type was added; Boris comes along because he has the same id under
    // domainUsers.
    EXPECT_EQ(favs(), (std::vector<std::string>{"Acme", "Boris"}));
}

TEST_F(FavouritesTest, AStoredValueOfAnotherKindReadsAsNoneAndStays) {
    box().put("ivanovContactType.domainfavs", store::Value(std::string("7")));
    EXPECT_TRUE(ids(ContactType::domain).empty());
    EXPECT_EQ(box().get("ivanovContactType.domainfavs"), store::Value(std::string("7")));
    EXPECT_EQ(std::ranges::count_if(log_.lines,
                                    [](const std::string& line) {
                                        return line.starts_with("[E] FavouritesNotifier ivanovContactType.domainfavs: ");
                                    }),
              1)
        << testing::PrintToString(log_.lines);
}

TEST_F(FavouritesTest, TheSearchRunsOverOneFavouritesGroup) {
    for (std::int64_t id : {7, 9}) {
        // The stored favourites get empty display names, so the names found below come from the
        // persistent contacts.
        favourites(ContactType::domainUsers)->addContact(contact(id, ContactType::domainUsers, ""));
    }
    const auto names = [&](const std::string& query) {
        scope_->set(searchQueryProvider, query);
        const auto subscription = scope_->listen(favContactsSearchProvider, [](const auto&) {});
        EXPECT_TRUE(test_support::waitUntil([&] { return !scope_->read(favContactsSearchProvider).isLoading(); }));
        std::vector<std::string> out;
        for (const ContactGroup& group : scope_->read(favContactsSearchProvider).value.value()->toGroups()) {
            out.push_back(group.displayName + ":");
            for (const Contact& found : group.contacts) out.back() += " " + found.displayName;
        }
        return out;
    };
    EXPECT_EQ(names("mar"), std::vector<std::string>{"Fav Contacts: Maria"});
    EXPECT_EQ(names("c"), (std::vector<std::string>{"Fav Contacts: Acme"}));
    // No contact name contains "fav", but the group title does, so the whole group is returned. An
    // empty query gives no group at all.
    EXPECT_EQ(names("fav"), (std::vector<std::string>{"Fav Contacts: Acme Boris Maria"}));
    EXPECT_TRUE(names("").empty());
}

}  // namespace
}  // namespace corvala
