/*
 * Opens the notification settings page against a fake PBX and checks what it shows and what is
 * stored. The fixture signs in, mounts the page and exposes the presence notifier, so a test can
 * subscribe by clicking a tile's box or by calling buddyAction. The result is then read from the
 * recording account, the stored list or the page's count. The PBX is shared by the suite, so its
 * rules are cleared and its endpoint set before a page opens.
 */
#include "app/features/subscriptions/screens/notification_settings.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "app/features/contacts/screens/contact_tile.h"
#include "app/features/contacts/screens/subscription_box.h"
#include "app/features/contacts/screens/virtual_rows.h"
#include "app/features/contacts/state/search_query.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/session/account/endpoint.h"
#include "app/session/settings/stored_subscriptions.h"
#include "app/ui/styles/design.h"
#include "platform/overlays/context_menu_host.h"
#include "tests/app/features/contacts/screens/recording_subscription_account.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/suite_pbx.h"

using namespace test_support;

namespace corvala {
namespace {

using peers::FakePbx;

const std::string inDomain = std::string("@") + FakePbx::kDomain;

// The page for the demo domain's operator (101) against the fake PBX.
class SubscriptionsPage : public ::testing::Test {
protected:
    static void SetUpTestSuite() { pbx_ = test_support::startSuitePbx(); }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx_); }

    // Rules outlive a test because the PBX belongs to the suite, so they are dropped here. The
    // endpoint has to be in place before open() signs in.
    void SetUp() override {
        pbx_->clearRules();
        scope.set(endpointProvider, pbx_->endpoint());
    }

    // Signing in comes before the page is built, because the subscriptions are kept per signed-in
    // user.
    void open(const FakePbx::Account& account = FakePbx::kOperator) {
        test_support::signInToPbx(scope, account);
        page = new NotificationSettings(scope, userSubs);
        screen.mount(new platform::overlays::ContextMenuHost(page), test_support::mainWindowSize);
    }
    // The pointer keeps its old address after this, so a test must open or build another page
    // before using it.
    void leave() { delete page; }

    std::vector<std::string> stored(const std::string& user) {
        return storedSubscriptions(userSubs, user + inDomain, SipNotificationType::presence);
    }
    BuddyStorageNotifier& presence() { return *scope.notifier(buddyStorageProvider(SipNotificationType::presence)); }
    // Gives null while no tile shows the name, which lets a test poll it until the contacts have
    // arrived.
    ContactTile* tileOf(const std::string& name) {
        for (auto* tile : page->findChildren<ContactTile*>()) {
            if (tile->contact().displayName == name) return tile;
        }
        return nullptr;
    }
    QColor countColour() const { return page->tab().count().palette().color(QPalette::WindowText); }

    // Runs while screen is being initialised, so hooks and account must be declared above screen:
    // members are initialised in the order of their declaration. The override hands out the same
    // account that the tests inspect.
    std::vector<platform::state::Override> overrides() {
        auto handles = hooks.overrides();
        handles.push_back(subscriptionAccountProvider.overrideWith(
            [this](platform::state::Ref&) -> std::shared_ptr<SubscriptionAccount> { return account; }));
        return handles;
    }

    test_support::RecordedLog log;
    HookFakes hooks;
    std::shared_ptr<RecordingSubscriptionAccount> account = std::make_shared<RecordingSubscriptionAccount>();
    ScreenFixture screen{SignedIn::callOperator, "en", overrides()};
    platform::state::Scope& scope = screen.scope();
    store::Box& userSubs = screen.box("user_subs");
    NotificationSettings* page = nullptr;

private:
    static inline FakePbx* pbx_ = nullptr;
};

TEST_F(SubscriptionsPage, TickingAUserSubscribesAndStoresOnlyAddressesOfTheDomain) {
    open();
    ContactTile* maria = nullptr;
    ASSERT_TRUE(test_support::waitUntil([&] { return (maria = tileOf("Maria Lebedeva")) != nullptr; }));
    // An address outside the demo domain joins the set first. The click below then stores the
    // list, and both the list and the count must leave this address out: one stored address and "1
    // of 60", not two.
    presence().buddyAction("olga@other.test", true);
    auto* box = maria->findChild<SubscriptionBox*>(QStringLiteral("subscription"));
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center());
    EXPECT_EQ(account->calls.back(), "subscribe presence maria" + inDomain);
    EXPECT_EQ(stored("operator"), std::vector<std::string>{"maria" + inDomain});
    EXPECT_EQ(page->tab().count().text(), "1 of 60 buddies chosen");
}

TEST_F(SubscriptionsPage, TheCountTurnsRedAtTheLimit) {
    open();
    const auto& colours = styles::DesignStorage::colors();
    // Users 0 to 58 make 59 buddies, one short of the limit, so the count is still grey. The
    // sixtieth, user59, turns it red, and removing user0 goes back to 59 and to grey.
    for (int i = 0; i < 59; ++i) presence().buddyAction("user" + std::to_string(i) + inDomain, true);
    EXPECT_EQ(countColour(), colours.grey());
    presence().buddyAction("user59" + inDomain, true);
    EXPECT_EQ(page->tab().count().text(), "60 of 60 buddies chosen");
    EXPECT_EQ(countColour(), colours.red());
    presence().buddyAction("user0" + inDomain, false);
    EXPECT_EQ(countColour(), colours.grey());
}

TEST_F(SubscriptionsPage, ReturningClearsTheBoxAndTheQuery) {
    open();
    page->tab().onlySubscribed().setChecked(true);
    EXPECT_TRUE(scope.read(onlySubscribedBuddiesProvider));
    // Both values live in the scope and outlast the deleted page, so it is the building of the
    // second page that must reset them.
    scope.set(searchQueryProvider, std::string("maria"));
    leave();
    page = new NotificationSettings(scope, userSubs);
    screen.mount(page, test_support::mainWindowSize);
    EXPECT_FALSE(page->tab().onlySubscribed().isChecked());
    EXPECT_FALSE(scope.read(onlySubscribedBuddiesProvider));
    EXPECT_EQ(scope.read(searchQueryProvider), "");
}

TEST_F(SubscriptionsPage, EachUserHasAListOfItsOwn) {
    open();
    presence().buddyAction("ivan" + inDomain, true);
    leave();
    screen.scope().set(authorizationDataProvider, nullptr);
    open(FakePbx::kSupervisor);
    presence().buddyAction("maria" + inDomain, true);
    EXPECT_EQ(stored("operator"), std::vector<std::string>{"ivan" + inDomain});
    EXPECT_EQ(stored("supervisor"), std::vector<std::string>{"maria" + inDomain});
}

// A forced sign-out while the page is shown empties the set: that is no
// choice of the user, and nobody is signed in to store it for.
TEST_F(SubscriptionsPage, ASignOutWhileShownStoresNothing) {
    open();
    presence().buddyAction("ivan" + inDomain, true);
    screen.scope().set(authorizationDataProvider, nullptr);
    // Keys have the form address_package. With no session there is no address to build one from,
    // so no entry may appear under a placeholder, and the operator's own list keeps ivan.
    EXPECT_FALSE(userSubs.containsKey("???@???_presence"));
    EXPECT_EQ(stored("operator"), std::vector<std::string>{"ivan" + inDomain});
}

}  // namespace
}  // namespace corvala
