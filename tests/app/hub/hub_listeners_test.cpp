// What the hub follows besides its own calls: the operator card, the
// directory's lists and the settings that reach back into it.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/features/web_panels/state/operator_card.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/session/account/endpoint.h"
#include "hub_fixture.h"

using namespace test_support;

namespace corvala {
namespace {

using platform::state::AsyncValue;
using std::chrono::seconds;

using HubListenersTest = HubFixture;

TEST_F(HubListenersTest, OnlyAnOperatorFollowsTheCardAndTellsTheAccountPage) {
    struct Case {
        bool isOperator;
        bool readyByCard;
        std::vector<std::string> pageMessages;
    };
    const Case cases[] = {
        {false, false, {}},
        {true,
         true,
         {"executeJavaScript(account, window.postMessage({type: 'presence_status', id: 7, status: 'online' }))",
          "executeJavaScript(account, window.postMessage({type: 'presence_status', id: 7, status: 'opBreak' }))"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.isOperator ? "operator" : "user");
        scope_.reset();
        signIn(c.isOperator);
        scope().notifier(webviewIdsProvider(WebviewUrlType::account))->addWebview(std::nullopt);
        auto card = std::static_pointer_cast<FakeWebviewState>(scope().notifier(webviewStateProvider(operatorCardId)));
        hooks.calls.clear();

        card->setReady(true);
        EXPECT_EQ(state().readyForCalls, c.readyByCard);
        hub().updatePresence(opBreakPresence());
        card->setReady(false);
        EXPECT_EQ(state().readyForCalls, c.readyByCard) << "a card that is no longer ready changes nothing";

        std::vector<std::string> pageMessages;
        for (const auto& call : hooks.calls) {
            if (call.starts_with("executeJavaScript(account")) pageMessages.push_back(call);
        }
        EXPECT_EQ(pageMessages, c.pageMessages);
    }
}

// The card's page retitles itself while the operator works: only its
// readiness brings the operator to "Online", or queue calls would reach an
// operator on a break, in after-call work or on a call.
TEST_F(HubListenersTest, ARetitledReadyCardLeavesTheOperatorsPresence) {
    for (const auto* busy : {"op_break", "op_aftercall", "op_talking"}) {
        SCOPED_TRACE(busy);
        scope_.reset();
        signIn(true);
        auto card = std::static_pointer_cast<FakeWebviewState>(scope().notifier(webviewStateProvider(operatorCardId)));
        card->setReady(true);
        hub().updatePresence(AppPresence{.statusText = busy});
        operatorStates.clear();

        card->setTitle("Card 2");
        EXPECT_EQ(word(), busy);
        EXPECT_TRUE(operatorStates.empty());
    }
}

TEST_F(HubListenersTest, TheDirectoryIsCopiedWhenLoadedAndDroppedWithTheSession) {
    const ContactList first = sharedList<Contact>({Contact{.id = 1}});
    const ContactList second = sharedList<Contact>({Contact{.id = 2}});
    const ContactGroupList groups = sharedList<ContactGroup>({ContactGroup{.id = 3}});
    signIn(false);
    scope().set(loadedContacts, AsyncValue<ContactList>::ofData(first));
    scope().set(loadedContactGroups, AsyncValue<ContactGroupList>::ofData(groups));
    EXPECT_EQ(scope().read(persistentContactsProvider), first);
    EXPECT_EQ(scope().read(persistentContactGroupsProvider), groups);

    // The next user's directory loads while the last user's lists are still held.
    scope().set(authorizationDataProvider, session(true));
    scope().set(loadedContacts, AsyncValue<ContactList>::ofData(first).asLoading());
    scope().set(loadedContactGroups, AsyncValue<ContactGroupList>::ofData(groups).asLoading());
    EXPECT_TRUE(scope().read(persistentContactsProvider)->empty()) << "the last user's contacts came back";
    EXPECT_TRUE(scope().read(persistentContactGroupsProvider)->empty());
    scope().set(loadedContacts, AsyncValue<ContactList>::ofData(second));
    EXPECT_EQ(scope().read(persistentContactsProvider), second);

    scope().set(authorizationDataProvider, nullptr);
    EXPECT_TRUE(scope().read(persistentContactsProvider)->empty());
}

TEST_F(HubListenersTest, ChangingAwaySecsReArmsTheHubsAwayTimer) {
    signIn(false);
    hub().readyToRecieveCalls();
    advance(seconds(300));
    scope().read(settingsProvider)->setAwaySecs(100);
    advance(seconds(99));
    EXPECT_EQ(word(), "Online");
    advance(seconds(1));
    EXPECT_EQ(word(), "away");
    EXPECT_EQ(scope().read(settingsProvider)->awaySecs(), 100);
}

TEST_F(HubListenersTest, TheNotificationsSettingPausesAndResumesTheCentre) {
    signIn(false);
    hooks.calls.clear();
    scope().read(settingsProvider)->setSystemNotifications(false);
    scope().read(settingsProvider)->setSystemNotifications(true);
    EXPECT_EQ(hooks.calls,
              (std::vector<std::string>{"pauseNotificationsCenter(true)", "pauseNotificationsCenter(false)"}));
}

// What the settings read of the session comes from the window's state: the
// sign-in preloads the settings, and the account page's address needs the endpoint.
TEST_F(HubListenersTest, TheSettingsSeeTheEndpointAndTheSignedInUser) {
    signIn(false);
    scope().set(endpointProvider, std::string("pbx.example.test"));
    const auto settings = scope().read(settingsProvider);
    EXPECT_EQ(settings->accountUrl(), "https://pbx.example.test/lk_new/#/user?corvala");
    EXPECT_NO_THROW(settings->preload());
}

}  // namespace
}  // namespace corvala
