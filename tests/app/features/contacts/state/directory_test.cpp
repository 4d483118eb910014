/*
 * Runs the contact directory against a scripted PBX: after sign-in the personal, domain and domain
 * user directories load and are merged, and the tests read the results through state providers.
 * Many checks go through settled, which listens, waits for loading to end and returns a reference
 * to a copy it keeps. Rules added with addRule make chosen requests fail or stall and have to
 * stand before the request they are meant for. Where addresses are compared, lists must share one
 * record per contact, and a held copy matters because it keeps an old list in memory.
 */
#include "app/features/contacts/state/directory.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <string>
#include <vector>

#include "app/features/contacts/state/contact_presence.h"
#include "app/features/contacts/state/directory_lookups.h"
#include "app/features/contacts/state/online_contacts.h"
#include "platform/core/bulk_arena.h"
#include "platform/worker.h"
#include "tests/support/api_log_capture.h"
#include "tests/support/recorded_log.h"
#include "tests/support/state_fixture.h"

namespace corvala {
namespace {

namespace state = platform::state;

std::vector<std::string> namesOf(const ContactGroupList& groups) {
    std::vector<std::string> out;
    for (const ContactGroup& group : *groups) out.push_back(group.displayName);
    return out;
}

std::vector<std::int64_t> idsOf(const SharedRecords<Contact>& contacts) {
    std::vector<std::int64_t> out;
    for (const Contact& contact : contacts) out.push_back(contact.id);
    return out;
}

// The demo domain signed in as the operator (user 101): personal book
// "Favourites"; domain book "Partners", "Services"; user groups "Support"
// (101, 104, 102) and "Sales" (103, 102).
class DirectoryTest : public test_support::StateTestBase {
protected:
    // Watches an async handle as a screen would and waits for its data.
    template <typename T, typename K>
    const state::AsyncValue<T>& settled(const state::Handle<state::AsyncValue<T>, K>& handle) {
        // The subscription is stored so that the handle stays watched for the whole test, not just
        // while this call waits.
        watching_.push_back(scope_.listen(handle, [](const state::AsyncValue<T>&) {}));
        EXPECT_TRUE(test_support::waitUntil([&] { return !scope_.read(handle).isLoading(); }));
        // The result is returned even when the wait ran out or the load failed, so callers check
        // hasError or unwrap value themselves.
        return keep(scope_.read(handle));
    }
    template <typename T>
    const T& keep(T value) {
        // Each value sits in its own heap block, so references handed out earlier stay good when
        // kept_ grows. shared_ptr<void> remembers the real type's deleter, which lets one vector
        // hold values of different types.
        auto held = std::make_shared<T>(std::move(value));
        kept_.push_back(held);
        return *held;
    }
    static peers::fake_pbx::ScriptRule rule(std::string path) {
        peers::fake_pbx::ScriptRule out;
        out.method = "GET";
        out.path = std::move(path);
        return out;
    }

    test_support::RecordedLog log_;
    std::vector<state::Subscription> watching_;
    std::vector<std::shared_ptr<void>> kept_;
};

TEST_F(DirectoryTest, IsEmptyUntilSignIn) {
    EXPECT_TRUE(settled(allContactsProvider).value.value()->empty());
    EXPECT_TRUE(settled(allContactGroupsProvider).value.value()->empty());
    EXPECT_TRUE(settled(contactsProvider(ContactType::domainUsers)).value.value()->empty());
    EXPECT_TRUE(settled(domainUserContactGroupsProvider).value.value()->empty());
    EXPECT_TRUE(pbx().requests().empty());
}

TEST_F(DirectoryTest, MergesTheThreeDirectoriesSortedAndWithoutTheUser) {
    signIn();
    const ContactGroupList groups = *settled(allContactGroupsProvider).value;
    // The directories follow one another as personal, domain and users, and names are sorted only
    // within each, so "Services" comes before "Sales".
    EXPECT_EQ(namesOf(groups), (std::vector<std::string>{"Favourites", "Partners", "Services", "Sales", "Support"}));
    const ContactGroup& support = groups->back();
    EXPECT_EQ(support.childNum, 3);  // the signed-in user counts
    EXPECT_EQ(idsOf(support.contacts), (std::vector<std::int64_t>{102, 104}));  // Boris, Maria
    EXPECT_EQ(support.groupPin, 500);

    // 102 is in both user groups: twice among the groups, once among the contacts.
    EXPECT_EQ(idsOf(**settled(contactsProvider(ContactType::domainUsers)).value),
              (std::vector<std::int64_t>{102, 103, 104}));
    const ContactList all = *settled(allContactsProvider).value;
    // Two personal contacts, three of the domain book, then the users, which is why the first
    // user, 102, stands at index 5; the code below and later tests count on that.
    EXPECT_EQ(idsOf(*all), (std::vector<std::int64_t>{312, 311, 111, 112, 121, 102, 103, 104}));

    // The user's own groups, and presence as the directory reported it.
    EXPECT_EQ(scope_.read(userGroupsProvider)->size(), 1u);
    EXPECT_EQ(scope_.read(userGroupsProvider)->front().name, "Support");
    const std::vector<nimbo::UserState> presence{nimbo::UserState::opBreak, nimbo::UserState::opTalking,
                                                 nimbo::UserState::offline};
    for (std::size_t i = 0; i < presence.size(); ++i) {
        EXPECT_EQ(scope_.read(contactPresenceProvider(all->at(5 + i))), presence[i]) << all->at(5 + i).id;
    }
}

// A loaded list comes with its lookups and search index: publishing it makes
// nothing on the GUI thread, and what they find is the listed record itself.
TEST_F(DirectoryTest, TheLoadedListsCarryTheirLookups) {
    signIn();
    const ContactList all = *settled(allContactsProvider).value;
    const ContactGroupList groups = *settled(allContactGroupsProvider).value;
    scope_.set(persistentContactsProvider, all);
    scope_.set(persistentContactGroupsProvider, groups);
    ASSERT_NE(lookupsOf(all), nullptr);
    ASSERT_NE(lookupsOf(groups), nullptr);
    EXPECT_EQ(scope_.read(contactsByIdProvider(ContactType::domainUsers))->find(102), &all->at(5));
    EXPECT_EQ(scope_.read(userContactsByNameProvider)->find(*all->at(6).name), &all->at(6));
    EXPECT_EQ(scope_.read(groupsByIdProvider(ContactType::domainUsers))->find(groups->back().id), &groups->back());
    // The domain users' own list, which presence reads until the merge, carries
    // its lookup by name: every read gets that one, not one made for it.
    const ContactList users = *settled(contactsProvider(ContactType::domainUsers)).value;
    const ContactsByName usersByName = usersByNameIn(users);
    EXPECT_EQ(usersByName, usersByNameIn(users));
    EXPECT_EQ(usersByName->find(*users->at(1).name), &users->at(1));
}

// Each list of a load shows the one record of a contact, and the replies are
// freed once read, so a directory of 50,000 users is held once.
TEST_F(DirectoryTest, AContactIsHeldOnceWhateverListShowsIt) {
    signIn();
    const ContactList all = *settled(allContactsProvider).value;
    const Contact* boris = &all->at(5);
    ASSERT_EQ(boris->id, 102);
    // Index 3 is "Sales" in the merged order. Its contacts are sorted by name, so Boris comes
    // ahead of 103.
    const ContactGroup& sales = (*settled(allContactGroupsProvider).value)->at(3);
    EXPECT_EQ(&sales.contacts[0], boris);
    EXPECT_EQ(&(*settled(contactGroupsProvider(ContactType::domainUsers)).value)->at(0).contacts[0], boris);
    EXPECT_EQ(&(*settled(contactsProvider(ContactType::domainUsers)).value)->at(0), boris);

    EXPECT_TRUE(scope_.read(domainUserContactGroupsProvider).value.value()->empty());
    EXPECT_TRUE(scope_.read(personalContactGroupsProvider).value.value()->empty());
    EXPECT_TRUE(scope_.read(domainContactGroupsProvider).value.value()->empty());
}

TEST_F(DirectoryTest, AFailedDirectoryIsLeftOutOfTheRest) {
    auto failing = rule("/webapi/domain/contacts");
    failing.status = 500;
    failing.body = R"({"error":"down"})";
    pbx().addRule(failing);
    // No error status is set here; the PIN "12a" makes this directory fail in parsing instead. One
    // bad field is enough to fail the whole personal directory.
    auto badPin = rule("/webapi/user/101/contacts");
    badPin.body = R"([{"id":31,"name":"Favourites","ownerType":"usergroup","contacts":[)"
                  R"({"id":311,"groupId":31,"name":"Olga","pin":"12a","position":"","email":"","numbers":[]}]}])";
    pbx().addRule(badPin);
    signIn();

    EXPECT_TRUE(settled(contactGroupsProvider(ContactType::domain)).hasError());
    EXPECT_TRUE(settled(contactGroupsProvider(ContactType::personal)).hasError());
    // For the same failed directory the contact list still has a value, an empty one, while the
    // group list above reports an error.
    EXPECT_TRUE(settled(contactsProvider(ContactType::personal)).value.value()->empty());
    EXPECT_EQ(namesOf(*settled(allContactGroupsProvider).value), (std::vector<std::string>{"Sales", "Support"}));
    EXPECT_NE(std::ranges::find(log_.lines, "[E] contactGroupsProvider: directory ContactType.personal: entry 311, "
                                            "field pin: Contact: the PIN is not a decimal integer"),
              log_.lines.end())
        << testing::PrintToString(log_.lines);
}

TEST_F(DirectoryTest, AReplyOvertakenBySignOutIsDropped) {
    auto stalled = rule("/webapi/domain/contacts/users");
    stalled.stall = true;
    pbx().addRule(stalled);
    signIn();
    // Only listens, to start the load; settled would wait in vain for the stalled reply.
    watching_.push_back(scope_.listen(domainUserContactGroupsProvider, [](const auto&) {}));
    ASSERT_TRUE(pbx().waitForRequests("/webapi/domain/contacts/users", 1));
    signOut();
    EXPECT_TRUE(settled(domainUserContactGroupsProvider).value.value()->empty());
    test_support::LogCapture apiLog;
    pbx().releaseStalled();
    // The released reply arrives and changes nothing.
    ASSERT_TRUE(test_support::waitUntil([&] {
        // The log line shows that the reply was processed. Without this wait the last check could
        // pass simply because the reply had not come yet; any count above zero ends the wait.
        return std::ranges::count(apiLog.texts(), "ApiExecutor 'domain user contacts': Request completed, error false");
    }));
    EXPECT_TRUE(scope_.read(domainUserContactGroupsProvider).value.value()->empty());
}

TEST_F(DirectoryTest, AReloadKeepsThePreviousValueUntilTheNewOneArrives) {
    signIn();
    const ContactGroupList first = *settled(allContactGroupsProvider).value;
    auto stalled = rule("/webapi/domain/contacts");
    stalled.stall = true;
    // One use only: the rule holds back the reload's request and nothing after it.
    stalled.times = 1;
    pbx().addRule(stalled);
    scope_.invalidate(domainContactGroupsProvider);
    ASSERT_TRUE(pbx().waitForRequests("/webapi/domain/contacts", 2));
    // Read directly, since settled would wait until loading ends and miss the state in question:
    // loading, with the old value still there.
    const auto reloading = scope_.read(allContactGroupsProvider);
    EXPECT_TRUE(reloading.isLoading());
    EXPECT_EQ(namesOf(*reloading.value), namesOf(first));
    pbx().releaseStalled();
    EXPECT_TRUE(test_support::waitUntil([&] { return !scope_.read(allContactGroupsProvider).isLoading(); }));
    EXPECT_NE(*scope_.read(allContactGroupsProvider).value, first);
    EXPECT_EQ(namesOf(*scope_.read(allContactGroupsProvider).value), namesOf(first));
}

// A directory's records and lookups are unmapped once the reload that
// replaces them has landed: however often it loads, the app holds one.
TEST_F(DirectoryTest, AReloadGivesTheArenasOfTheDirectoryItReplacesBack) {
    // The merged list is compared by address: a held one would keep its directory.
    const auto arenasOnceLoadedAfter = [&](const SharedRecords<Contact>* before) {
        EXPECT_TRUE(test_support::waitUntil([&] {
            const auto contacts = scope_.read(allContactsProvider);
            // before is compared only as an address. Without that condition the wait could end on
            // the old list, before the reload shows.
            return contacts.value && contacts.value->get() != before && !contacts.isLoading() &&
                   !scope_.read(allContactGroupsProvider).isLoading();
        }));
        // Handled events may hand work to the pool and finished work may post events back, so one
        // pass might not empty both.
        for (int round = 0; round < 3; ++round) {
            QCoreApplication::processEvents();
            platform::bulkPool()->waitForDone();
        }
        // The total spans all arenas, so anything left of an old directory raises it.
        return platform::BulkArena::usedByAll();
    };
    signIn();
    settled(allContactsProvider);
    settled(allContactGroupsProvider);
    // settled has stored copies of both merged lists; while kept_ holds them, a reload could not
    // free their arenas. watching_ is left as it is, so the providers stay listened to.
    kept_.clear();
    const std::size_t once = arenasOnceLoadedAfter(nullptr);
    EXPECT_GT(once, 0u);
    for (int reload = 0; reload < 3; ++reload) {
        // A raw pointer holds nothing: a copy of the list would keep alive the directory whose
        // release is measured.
        const SharedRecords<Contact>* before = scope_.read(allContactsProvider).value->get();
        scope_.invalidate(personalContactGroupsProvider);
        scope_.invalidate(domainContactGroupsProvider);
        scope_.invalidate(domainUserContactGroupsProvider);
        EXPECT_EQ(arenasOnceLoadedAfter(before), once) << "reload " << reload;
    }
}

TEST_F(DirectoryTest, TheOnlineListPutsOperatorsFirstAndFollowsPresence) {
    signIn();
    const ContactList users = *settled(contactsProvider(ContactType::domainUsers)).value;
    for (const Contact& user : *users) setContactPresence(scope_, user, nimbo::UserState::offline);
    EXPECT_TRUE(settled(onlineContactsProvider).value.value()->empty());
    const Contact& first = users->at(0);
    const Contact& second = users->at(1);
    // Even this unknown state counts as online: only the second user would be listed if it did
    // not.
    setContactPresence(scope_, first, nimbo::UserState::swaggerGeneratedUnknown);
    setContactPresence(scope_, second, nimbo::UserState::opBreak);
    // The expectation is worked out from the records: with 102 and 103 online, 103 leads only if
    // it is an operator and 102 is not; otherwise the directory's order, 102 then 103, stands.
    const std::vector<std::int64_t> expected = second.isOperator && !first.isOperator
                                                   ? std::vector<std::int64_t>{second.id, first.id}
                                                   : std::vector<std::int64_t>{first.id, second.id};
    EXPECT_EQ(idsOf(**settled(onlineContactsProvider).value), expected);
    EXPECT_EQ(scope_.read(onlineContactsCountProvider), 2u);
    setContactPresence(scope_, first, nimbo::UserState::offline);
    EXPECT_EQ(idsOf(**settled(onlineContactsProvider).value), (std::vector<std::int64_t>{second.id}));
    EXPECT_EQ(scope_.read(onlineContactsCountProvider), 1u);
}

// The count agrees with the list however the presence came: loaded, notified
// over loaded, or notified alone (as a screen set up without a load has it).
TEST_F(DirectoryTest, TheOnlineCountAgreesWithTheOnlineList) {
    signIn();
    const ContactList users = *settled(contactsProvider(ContactType::domainUsers)).value;
    const auto agree = [&] {
        return settled(onlineContactsProvider).value.value()->size() == scope_.read(onlineContactsCountProvider);
    };
    EXPECT_TRUE(agree()) << "as loaded";
    // One change in each direction: 102 goes from its loaded break to offline and 104 from offline
    // to online.
    setContactPresence(scope_, users->at(0), nimbo::UserState::offline);
    setContactPresence(scope_, users->back(), nimbo::UserState::online);
    EXPECT_TRUE(agree()) << "notified over loaded";
    // An empty seed takes away the loaded presence, leaving only what was notified.
    scope_.set(presenceSeedProvider, LoadedPresence());
    setContactPresence(scope_, users->at(1), nimbo::UserState::opTalking);
    EXPECT_TRUE(agree()) << "notified alone";
    // Keeps the agreement from being that of two zeros.
    EXPECT_GE(scope_.read(onlineContactsCountProvider), 1u);
}

}  // namespace
}  // namespace corvala
