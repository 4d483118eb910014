/*
 * Checks how the subscription set of a package follows the user's toggles and the stored lists.
 * The tests act through the notifiers, then compare the published set with the calls recorded on
 * the account. For the restore, the test writes lists into the box, installs the restore, changes
 * the fixture's contacts and announces that with directoryChanged(). The restore reacts to the
 * announcement, while a change of session empties the sets.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "subscriptions_fixture.h"

namespace corvala {
namespace {

using enum SipNotificationType;
using testing::ElementsAre;

class BuddyStorageTest : public SubscriptionsFixture {
protected:
    // What the app-state hub installs: the restore, on a ref that lives as long as the scope.
    void installRestore() {
        // The derived value exists for its ref, and true is just something to return. Reading it
        // runs the body and so installs the restore; the handle is kept in a member so that it
        // lasts as long as the fixture.
        const auto host = platform::state::derived([this](Ref& ref) {
            installSubscriptionRestore(ref, userSubs());
            return true;
        });
        scope().read(host);
        restoreHost_.emplace(host);
    }
    // Assigning users, groups or directoryLoaded is not noticed by itself; a test calls this
    // afterwards so that the providers are read again.
    void directoryChanged() {
        scope().invalidate(domainUserContactGroupsProvider);
        scope().invalidate(contactsProvider(ContactType::domainUsers));
    }

private:
    std::optional<platform::state::DerivedHandle<bool>> restoreHost_;
};

TEST_F(BuddyStorageTest, ChangeContactSubStateTogglesTheContactOnTheAccountAndInTheSet) {
    const Contact& ann = users[0];
    storage(presence)->changeContactSubState(ann);
    EXPECT_EQ(subscribed(presence), BuddySet{"102@example.test"});
    EXPECT_TRUE(storage(presence)->checkIfContactSubscribed(ann));
    EXPECT_FALSE(storage(dialog)->checkIfContactSubscribed(ann)) << "each package has its own set";

    storage(presence)->changeContactSubState(ann);
    EXPECT_EQ(subscribed(presence), BuddySet{});
    // The repeated call still reaches the account, hence two equal dialog lines among the calls,
    // while the set keeps one entry.
    storage(dialog)->buddyAction("sip:103@example.test", true);
    storage(dialog)->buddyAction("sip:103@example.test", true);
    EXPECT_EQ(subscribed(dialog), BuddySet{"sip:103@example.test"}) << "held once";
    EXPECT_THAT(calls, ElementsAre("subscribe(presence, 102@example.test)", "unsubscribe(presence, 102@example.test)",
                                   "subscribe(dialog, sip:103@example.test)",
                                   "subscribe(dialog, sip:103@example.test)"));
}

TEST_F(BuddyStorageTest, TheStoredListsAreRestoredOnEachNonEmptyListOfContactsAndASignInEmptiesEverySetFirst) {
    userSubs().put("101@example.test_presence", store::Value(store::Value::TextList{"sip:102@example.test"}));
    userSubs().put("101@example.test_dialog",
                   store::Value(store::Value::TextList{"sip:103@example.test", "sip:102@example.test"}));
    // Belongs to a user who signs in later, so it must not be restored while 101 is signed in.
    userSubs().put("104@example.test_presence", store::Value(store::Value::TextList{"sip:105@example.test"}));
    const std::vector<Contact> everyone = users;
    users.clear();
    installRestore();
    EXPECT_TRUE(calls.empty()) << "an empty directory restores nothing";

    // The groups come first; their contacts, read from them, after.
    groups = {nimbo::ContactUsersGroup{.id = 1, .name = "Sales"}};
    directoryLoaded = false;
    directoryChanged();
    EXPECT_TRUE(calls.empty()) << "the contacts are not there yet";
    int dialogSetPublished = 0;
    // The stored dialog list holds two addresses, so publishing per address would count 2 here.
    // The result of listen is held in a variable to keep the listener while the directory changes.
    const auto watching = scope().listen(buddyStorageProvider(dialog), [&](const BuddySet&) { ++dialogSetPublished; });
    users = everyone;
    directoryLoaded = true;
    directoryChanged();
    EXPECT_EQ(dialogSetPublished, 1) << "a restore publishes each set once, not once per address";
    const std::vector<std::string> restored{"subscribe(presence, sip:102@example.test)",
                                            "subscribe(dialog, sip:103@example.test)",
                                            "subscribe(dialog, sip:102@example.test)"};
    EXPECT_EQ(calls, restored);
    directoryChanged();
    EXPECT_EQ(calls.size(), 2 * restored.size()) << "every change of the directory repeats the restore";
    EXPECT_EQ(subscribed(dialog), (BuddySet{"sip:102@example.test", "sip:103@example.test"}));
    // Gives the third set an entry, so that finding it empty after the next sign-in proves
    // something.
    storage(lostCalls)->buddyAction("example.test", true);

    scope().set(authorizationDataProvider, sessionOf("104"));
    for (const auto type : {presence, dialog, lostCalls}) EXPECT_EQ(subscribed(type), BuddySet{});
    calls.clear();
    // The sign-in alone restores nothing in this test; the list of 104 arrives with the next
    // directory change, and nothing of 101's lists comes with it.
    directoryChanged();
    EXPECT_THAT(calls, ElementsAre("subscribe(presence, sip:105@example.test)"));
    EXPECT_EQ(subscribed(presence), BuddySet{"sip:105@example.test"});
}

}  // namespace
}  // namespace corvala
