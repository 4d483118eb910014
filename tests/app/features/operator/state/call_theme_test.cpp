// The call themes of a distribution group as the operator panel uses them.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/features/operator/state/call_theme_notifier.h"
#include "tests/support/state_fixture.h"

using corvala::callThemeProvider;

namespace {

using Themes = std::vector<nimbo::Calltheme>;

// Starts every test signed in and with an empty request log, so the counts below hold only what
// the test body caused. The list comes from callThemeProvider, read through scope_, while pbx()
// shows which requests reached the server.
class CallThemeTest : public test_support::StateTestBase {
protected:
    void SetUp() override {
        StateTestBase::SetUp();
        signIn();
        pbx().clearRequests();
    }

    // Counts only GETs whose path matches exactly, for example /webapi/domain/groups/1/callthemes
    // for group 1, so the requests of other groups or with other methods do not blur the result.
    std::size_t listRequests(int groupId) {
        const auto requests = pbx().requests();
        const std::string path = "/webapi/domain/groups/" + std::to_string(groupId) + "/callthemes";
        return static_cast<std::size_t>(std::count_if(
            requests.begin(), requests.end(), [&](const auto& r) { return r.method == "GET" && r.path == path; }));
    }

    // The caller must hold the returned subscription, since the provider counts as watched only
    // while it lives. The callback is empty because the tests read the state themselves.
    platform::state::Subscription watch(int groupId) {
        return scope_.listen(callThemeProvider(groupId), [](const auto&) {});
    }

    bool waitForList(int groupId) {
        return test_support::waitUntil(
            [&] { return scope_.read(callThemeProvider(groupId)).status == platform::state::AsyncStatus::data; });
    }

    // Dereferences the value, so call it only once waitForList has succeeded for that group.
    Themes listOf(int groupId) { return *scope_.read(callThemeProvider(groupId)).value; }
};

// Themes compare by id alone; the names tell the lists apart.
std::vector<std::string> names(const Themes& themes) {
    std::vector<std::string> out;
    for (const auto& theme : themes) out.push_back(theme.name);
    return out;
}

TEST_F(CallThemeTest, OneRequestPerGroupHoweverManyWatchAndAgainAfterAllStopped) {
    auto first = watch(1);
    auto second = watch(1);
    ASSERT_TRUE(waitForList(1));
    EXPECT_EQ(names(listOf(1)), (std::vector<std::string>{"Order status", "Complaint", "Delivery change"}));
    EXPECT_EQ(listRequests(1), 1u);

    // Assigning an empty subscription ends the watch. Both have to go before the next watch loads
    // afresh, which is why the count then rises from 1 to 2.
    first = {};
    second = {};
    auto again = watch(1);
    ASSERT_TRUE(waitForList(1));
    EXPECT_EQ(listRequests(1), 2u);
}

TEST_F(CallThemeTest, CreationAndDeletionReloadTheListWhileSavingLeavesIt) {
    auto watching = watch(2);
    ASSERT_TRUE(waitForList(2));
    auto notifier = scope_.notifier(callThemeProvider(2));

    test_support::awaitTask(notifier->callThemeNew(nimbo::Calltheme{.name = "Refund", .comment = "money back"}));
    const Themes created = listOf(2);
    EXPECT_EQ(names(created), (std::vector<std::string>{"New customer", "Refund"}));
    // Asks the server directly, so the provider's list is compared with what is stored there and
    // not only with the expected names.
    EXPECT_EQ(names(created), names(test_support::awaitTask(api()->callThemeList(2))));

    const auto before = pbx().requests().size();
    test_support::awaitTask(notifier->callThemeSave(*created[1].id, nimbo::ConnectionIdRequest{.connectionId = "c-1"}));
    // The one extra request is the save itself; a reload of the list would make it two.
    EXPECT_EQ(pbx().requests().size(), before + 1);
    EXPECT_EQ(names(listOf(2)), names(created));

    test_support::awaitTask(notifier->callThemeDelete(*created[1].id));
    EXPECT_EQ(names(listOf(2)), (std::vector<std::string>{"New customer"}));
}

TEST_F(CallThemeTest, FailedCreationShowsAsTheErrorStateAndTheOperationCompletes) {
    auto watching = watch(2);
    ASSERT_TRUE(waitForList(2));
    // A null failure means that the task ended without an exception; the refusal is visible only
    // in the provider's state.
    EXPECT_EQ(test_support::failureOf(scope_.notifier(callThemeProvider(2))->callThemeNew(nimbo::Calltheme{})),
              nullptr);  // the PBX refuses a theme without a name
    EXPECT_TRUE(scope_.read(callThemeProvider(2)).hasError());
    // The error state still carries the last loaded list, so a failed creation does not empty the
    // panel.
    EXPECT_EQ(names(*scope_.read(callThemeProvider(2)).value), (std::vector<std::string>{"New customer"}));
}

}  // namespace
