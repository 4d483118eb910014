/*
 * Runs the contacts tabs against a fake PBX and compares the rows on show with lists of plain
 * strings. A test sets up its PBX rules first, then calls start(), which signs in, mounts the tabs
 * and copies the loaded directory into the state that searches and favourites read. From there it
 * acts through clicks, tab changes or writes to the shared scope, and reads the outcome back from
 * the widgets. Results that arrive through the PBX or a search are waited for with showsSoon(),
 * while shown() is compared directly where the rows change at once.
 */
#include "app/features/contacts/screens/contact_tabs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <string>
#include <vector>

#include "app/features/calls/state/transfer.h"
#include "app/features/contacts/screens/contact_groups.h"
#include "app/features/contacts/screens/contact_rows.h"
#include "app/features/contacts/screens/contact_tile.h"
#include "app/features/contacts/screens/group_header.h"
#include "app/features/contacts/screens/virtual_rows.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/favourites.h"
#include "app/features/contacts/state/search_query.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/services/sip/sip_state.h"
#include "app/session/account/endpoint.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/badges.h"
#include "app/ui/components/safe_string_with_query.h"
#include "platform/overlays/alert_host.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/context_menu.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/late_pbx.h"
#include "tests/support/mid_flight.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/shown_list.h"
#include "tests/support/suite_pbx.h"

using namespace test_support;

namespace corvala {
namespace {

using peers::FakePbx;
using Names = std::vector<std::string>;

// Stands in for the real subscription account through overrides(), so a request to subscribe ends
// here and sends nothing.
class NoSubscriptions final : public SubscriptionAccount {
public:
    void subscribeTask(const std::string&, std::string_view, bool) override {}
};

// The values are used directly as indexes into both the tab bar and the stacked views, so their
// order must match the order of the tabs on the screen.
enum Tab { users, domain, personalBook, online, favourites };

// The contacts screen of the demo domain's operator (101) against the fake
// PBX: users "Sales" (103 Ivan, 102 Boris) and "Support" (PIN 500: 102
// Boris, 104 Maria), domain book "Partners" and "Services", personal book
// "Favourites"; Boris on a break, Ivan talking, Maria offline.
class ContactsScreen : public ::testing::Test {
protected:
    // GoogleTest calls this once before the first test of the suite, so the tests share one PBX
    // and whatever one leaves on it is there for the next.
    static void SetUpTestSuite() { pbx_ = test_support::startSuitePbx(); }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx_); }

    // Rules and recorded requests outlive a test because the PBX is shared. Clearing both keeps an
    // old failure rule from answering this test and lets requestsOf() count from zero. The
    // endpoint has to be in the scope before start() signs in.
    void SetUp() override {
        pbx().clearRules();
        pbx().clearRequests();
        scope.set(endpointProvider, pbx().endpoint());
    }

    // Rules meant for the first load must be added before this call. The directory copy comes
    // last, since it waits for the loads of the signed-in user.
    void start() {
        test_support::signInToPbx(scope, FakePbx::kOperator);
        tabs = new ContactTabs(scope);
        QWidget& window = screen.mount(new platform::overlays::ContextMenuHost(tabs), test_support::mainWindowSize);
        platform::overlays::AlertHost::install(window);
        hubCopiesTheDirectory();
    }

    // What the app-state hub does after a load: searches and favourites use the copy.
    void hubCopiesTheDirectory() {
        // The subscriptions are stored in keep, so both providers still have a listener after this
        // method returns.
        keep.push_back(scope.listen(allContactsProvider, [](const auto&) {}));
        keep.push_back(scope.listen(allContactGroupsProvider, [](const auto&) {}));
        // A value alone is not enough, as a provider can hold one while it is loading again; hence
        // the check on both. If the wait fails, ASSERT_TRUE leaves this method, so the
        // dereferences below run only when there are values.
        ASSERT_TRUE(test_support::waitUntil([&] {
            return scope.read(allContactsProvider).hasValue() && !scope.read(allContactsProvider).isLoading() &&
                   scope.read(allContactGroupsProvider).hasValue() && !scope.read(allContactGroupsProvider).isLoading();
        }));
        scope.set(persistentContactsProvider, *scope.read(allContactsProvider).value);
        scope.set(persistentContactGroupsProvider, *scope.read(allContactGroupsProvider).value);
    }

    static FakePbx& pbx() { return *pbx_; }
    // Matches the path exactly and ignores the HTTP method. The count covers everything since
    // SetUp(), including what start() itself asked for.
    static long requestsOf(const std::string& path) {
        const auto all = pbx().requests();
        return std::ranges::count_if(all,
                                     [&](const peers::fake_pbx::Request& request) { return request.path == path; });
    }
    // Builds a rule that answers GET on this one path with status 500, so the other directories
    // still load.
    static peers::fake_pbx::ScriptRule failing(std::string path) {
        peers::fake_pbx::ScriptRule rule;
        rule.method = "GET";
        rule.path = std::move(path);
        rule.status = 500;
        rule.body = R"({"error":"down"})";
        return rule;
    }

    void select(Tab tab) { tabs->tabBar().setCurrentIndex(tab); }
    QWidget* view(Tab tab) const { return tabs->views().widget(tab); }
    // Gives null when the tab has no list on show, as with a directory that failed to load; an
    // empty directory still has a list, with zero rows.
    VirtualRows* list(Tab tab) const { return test_support::shownList(view(tab)); }

    // The rows in sight: group headers as "# name", tiles by name, "+" when open.
    Names shown(Tab tab) const {
        Names names;
        VirtualRows* rows = list(tab);
        // A missing list and a list without rows both come out as no names. A test that expects
        // nothing therefore also checks the search header or the list itself.
        if (!rows) return names;
        for (const auto& [index, widget] : rows->shownRows()) {
            if (auto* header = qobject_cast<GroupHeader*>(widget)) {
                const auto* name = header->findChild<components::SafeTileQueryString*>(QStringLiteral("name"));
                names.push_back("# " + name->text().toStdString() + (header->isOpen() ? " +" : ""));
            } else if (auto* tile = qobject_cast<ContactTile*>(widget)) {
                names.push_back(tile->contact().displayName + (tile->isExpanded() ? " +" : ""));
            }
        }
        return names;
    }
    bool showsSoon(Tab tab, const Names& names) {
        return test_support::waitUntil([&] { return shown(tab) == names; });
    }
    QString searchHeader(Tab tab) const {
        auto* header = view(tab)->findChild<QLabel*>(QStringLiteral("searchResults"));
        return header ? header->text() : QString();
    }
    // Finds a header by its place among the headers in sight, counting from 0. Needs a list on
    // show, so callers wait for the rows first; gives null when there are fewer headers.
    GroupHeader* header(Tab tab, std::size_t group) const {
        std::size_t seen = 0;
        for (const auto& [index, widget] : list(tab)->shownRows()) {
            // The counter moves only for headers, because && stops at a tile before reaching
            // seen++. With the rows Sales, Boris, Ivan, Support, group 1 is Support although it is
            // the fourth row.
            if (auto* found = qobject_cast<GroupHeader*>(widget); found && seen++ == group) return found;
        }
        return nullptr;
    }
    void click(QWidget* widget) {
        // Presses near the left edge at half height, then handles the pending events, so callers
        // can compare shown() right after the click.
        QTest::mouseClick(widget, Qt::LeftButton, {}, QPoint(4, widget->height() / 2));
        QApplication::processEvents();
    }
    // Looks the user up in the loaded directory, so it needs start() first. An unknown id throws
    // and ends the test instead of passing on an empty contact.
    Contact userContact(std::int64_t id) {
        for (const Contact& contact : *scope.read(contactsProvider(ContactType::domainUsers)).value.value()) {
            if (contact.id == id) return contact;
        }
        throw std::logic_error("no such user");
    }

    // Runs while screen is being constructed, so it may use only members declared before screen;
    // hooks is one of them.
    std::vector<platform::state::Override> overrides() {
        auto handles = hooks.overrides();
        handles.push_back(subscriptionAccountProvider.overrideWith(
            [](platform::state::Ref&) -> std::shared_ptr<SubscriptionAccount> {
                return std::make_shared<NoSubscriptions>();
            }));
        return handles;
    }

    // The order of these members matters. The log is built first and destroyed last, so it
    // outlives the screen; hooks must exist before screen calls overrides(); scope refers into
    // screen; and the subscriptions in keep are released before the screen goes.
    test_support::RecordedLog log;
    HookFakes hooks;
    ScreenFixture screen{SignedIn::callOperator, "en", overrides()};
    platform::state::Scope& scope = screen.scope();
    ContactTabs* tabs = nullptr;
    std::vector<platform::state::Subscription> keep;

private:
    static inline FakePbx* pbx_ = nullptr;
};

// Only the domain path fails, so the users and personal tabs must fill as usual while the domain
// tab shows a reload button in place of its list.
TEST_F(ContactsScreen, FiveTabsAndAFailedDirectoryReloadsInItsTabOnly) {
    pbx().addRule(failing("/webapi/domain/contacts"));
    start();
    EXPECT_EQ(tabs->tabBar().count(), 5);
    EXPECT_TRUE(showsSoon(users, {"# Sales", "# Support"}));
    select(personalBook);
    EXPECT_TRUE(showsSoon(personalBook, {"# Favourites"}));
    select(domain);
    QAbstractButton* reload = nullptr;
    ASSERT_TRUE(test_support::waitUntil([&] {
        return (reload = view(domain)->findChild<QAbstractButton*>(QStringLiteral("reload"))) != nullptr;
    }));
    EXPECT_EQ(list(domain), nullptr);
    EXPECT_EQ(view(users)->findChild<QAbstractButton*>(QStringLiteral("reload")), nullptr);
    // The rule has to go before the click, or the reload would get the same 500 again.
    pbx().clearRules();
    reload->click();
    EXPECT_TRUE(showsSoon(domain, {"# Partners", "# Services"}));
}

// The screen goes (a sign-out) while the PBX holds back a directory its
// reload asked for: the late answer is dropped quietly.
TEST_F(ContactsScreen, AScreenClosedMidFlightDropsTheLateAnswerQuietly) {
    // Lives in the test body because the steps below capture it by reference.
    test_support::LatePbx late(pbx());
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "directory reload",
         .open =
             [this] {
                 pbx().addRule(failing("/webapi/domain/contacts"));
                 start();
                 select(domain);
             },
         .start =
             [&, this] {
                 QAbstractButton* reload = nullptr;
                 ASSERT_TRUE(test_support::waitUntil([&] {
                     return (reload = view(domain)->findChild<QAbstractButton*>(QStringLiteral("reload"))) != nullptr;
                 }));
                 // The failure rule is dropped before the hold is set, so the request held back is
                 // not one that would be answered with a 500. Waiting for late.reached() makes
                 // sure the request is already at the PBX when the screen is deleted.
                 pbx().clearRules();
                 late.hold("GET", "/webapi/domain/contacts");
                 reload->click();
                 ASSERT_TRUE(late.reached());
             },
         .close =
             [this] {
                 delete tabs;
                 // Keeps the fixture from pointing at the deleted widget.
                 tabs = nullptr;
             },
         .answer = [&] { late.answer(); }},
    };
    test_support::runMidFlight(rows, log.lines);
}

// A reload shows the new directory in the rows already made: a group that
// looks the same keeps its header, one that changed shows its new look.
TEST_F(ContactsScreen, AReloadShowsTheChangedGroupsInTheRowsAlreadyMade) {
    start();
    select(domain);
    ASSERT_TRUE(showsSoon(domain, {"# Partners", "# Services"}));
    // The address is kept only to compare it later: the same address shows that the header widget
    // was reused, not rebuilt with the same text.
    const GroupHeader* partners = header(domain, 0);
    peers::fake_pbx::ScriptRule renamed;
    renamed.method = "GET";
    renamed.path = "/webapi/domain/contacts";
    // Group 11 keeps its name and group 12 keeps its id but turns from Services into Suppliers,
    // which gives one unchanged header and one changed header in a single reload.
    renamed.body =
        R"([{"id":11,"name":"Partners","ownerType":"domaingroup","contacts":[)"
        R"({"id":111,"groupId":11,"name":"Acme Freight","pin":105,"position":"","email":"","numbers":[]},)"
        R"({"id":112,"groupId":11,"name":"Baltic Warehouses","pin":106,"position":"","email":"","numbers":[]}]},)"
        R"({"id":12,"name":"Suppliers","ownerType":"domaingroup","contacts":[]}])";
    pbx().addRule(renamed);
    scope.invalidate(domainContactGroupsProvider);
    EXPECT_TRUE(showsSoon(domain, {"# Partners", "# Suppliers"}));
    EXPECT_EQ(header(domain, 0), partners);
}

// An empty array is a successful answer, so the tab must show a list with zero rows, unlike a
// failed load, which shows no list.
TEST_F(ContactsScreen, ADirectoryWithoutGroupsIsAnEmptyTab) {
    peers::fake_pbx::ScriptRule none;
    none.method = "GET";
    none.path = "/webapi/user/101/contacts";
    none.body = "[]";
    pbx().addRule(none);
    start();
    select(personalBook);
    ASSERT_TRUE(test_support::waitUntil([&] { return list(personalBook) != nullptr; }));
    EXPECT_EQ(list(personalBook)->rowCount(), 0u);
}

// The screen stays up while the settings change the language; its texts follow.
TEST_F(ContactsScreen, ANewLanguageRewordsTheTabsAndTheSearchHeader) {
    start();
    scope.set(searchQueryProvider, std::string("maria"));
    ASSERT_TRUE(showsSoon(users, {"# Support +", "Maria Lebedeva +"}));
    // Each title in the tab bar, checked to have the room its text needs.
    const auto titles = [&] {
        // Lets pending layout work run first, since the widths below are compared with the size
        // the new text needs.
        QCoreApplication::processEvents();
        QStringList texts;
        for (int tab : {users, domain, personalBook}) {
            QWidget* header = tabs->tabBar().tabButton(tab, QTabBar::LeftSide);
            auto labels = header->findChildren<QLabel*>();
            // findChildren() returns only descendants, so a tab button that is itself a label has
            // to be added by hand.
            if (auto* label = qobject_cast<QLabel*>(header)) labels << label;
            for (const QLabel* label : labels) {
                texts << label->text();
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString() << " is cut off";
                EXPECT_TRUE(label->isVisible()) << label->text().toStdString();
            }
        }
        return texts;
    };
    // Switching there and back tests the room for a title both when it grows, as from Users to
    // Контакты, and when it shrinks.
    scope.set(langProvider, std::string("ru"));
    EXPECT_EQ(titles(), (QStringList{"Контакты", "Общие", "Личные"}));
    scope.set(langProvider, std::string("en"));
    EXPECT_EQ(titles(), (QStringList{"Users", "Domain", "Personal"}));
    scope.set(langProvider, std::string("ru"));
    EXPECT_EQ(searchHeader(users), "Результаты поиска: 1 найдено");
    EXPECT_TRUE(showsSoon(users, {"# Support +", "Maria Lebedeva +"}));
}

TEST_F(ContactsScreen, ASearchShowsTheFoundGroupsUnderTheirCount) {
    start();
    ASSERT_TRUE(showsSoon(users, {"# Sales", "# Support"}));
    scope.set(searchQueryProvider, std::string("maria"));
    EXPECT_TRUE(showsSoon(users, {"# Support +", "Maria Lebedeva +"}));
    EXPECT_EQ(searchHeader(users), "Search results: 1 found");
    // Remembered before the query changes, to tell whether the old result widget is still the one
    // on show.
    const auto* lastResult = view(users)->findChild<ContactGroupsBySearch*>();
    scope.set(searchQueryProvider, std::string("nobody-by-this-name"));
    // A small search may be done at once; otherwise the last result stays as it is.
    EXPECT_TRUE(view(users)->findChild<ContactGroupsBySearch*>() == lastResult ||
                searchHeader(users) == "Search results: 0 found")
        << "no list is made for the new query before its result";
    EXPECT_TRUE(showsSoon(users, {}));
    EXPECT_EQ(searchHeader(users), "Search results: 0 found");
    scope.set(searchQueryProvider, std::string());
    EXPECT_TRUE(showsSoon(users, {"# Sales", "# Support"}));
    // The one request is the load made by start(); the query changes in between must filter what
    // is already loaded.
    EXPECT_EQ(requestsOf("/webapi/domain/contacts/users"), 1) << "a search reloads nothing";
}

// Boris Ivanov belongs to both groups, so with everything open his name appears twice and there
// are six rows: two headers and four tiles.
TEST_F(ContactsScreen, ExpandAllLocksEveryGroupOpenAndRestoresWhatTheUserOpened) {
    start();
    ASSERT_TRUE(showsSoon(users, {"# Sales", "# Support"}));
    click(header(users, 0));
    EXPECT_EQ(shown(users), (Names{"# Sales +", "Boris Ivanov", "Ivan Petrov", "# Support"}));
    click(header(users, 1));  // Support: opening B closes A
    EXPECT_EQ(shown(users), (Names{"# Sales", "# Support +", "Boris Ivanov", "Maria Lebedeva"}));

    tabs->expandAllButton().click();
    EXPECT_EQ(shown(users),
              (Names{"# Sales +", "Boris Ivanov", "Ivan Petrov", "# Support +", "Boris Ivanov", "Maria Lebedeva"}));
    click(header(users, 0));
    EXPECT_TRUE(header(users, 0)->isOpen()) << "a forced-open group stays open";
    // The second press takes the lock off. Support returns as the open group and Sales is closed,
    // so the click on Sales during the lock was not remembered as a choice of the user.
    tabs->expandAllButton().click();
    EXPECT_EQ(shown(users), (Names{"# Sales", "# Support +", "Boris Ivanov", "Maria Lebedeva"}));
}

TEST_F(ContactsScreen, OnlineListsPresentUsersOperatorsFirstAndFollowsPresence) {
    start();
    auto* badge = tabs->findChild<components::NotificationBadge*>(QStringLiteral("onlineBadge"));
    select(online);
    // Boris is on a break and still counts as present, which makes two with Ivan; Maria is offline
    // and left out.
    ASSERT_TRUE(showsSoon(online, {"Boris Ivanov", "Ivan Petrov"}));
    EXPECT_EQ(badge->text(), "2");
    setContactPresence(scope, userContact(104), nimbo::UserState::online);  // Maria, an operator
    // Maria comes first because operators lead the list; by name alone she would be last.
    EXPECT_TRUE(showsSoon(online, {"Maria Lebedeva", "Boris Ivanov", "Ivan Petrov"}));
    setContactPresence(scope, userContact(102), nimbo::UserState::offline);
    EXPECT_TRUE(showsSoon(online, {"Maria Lebedeva", "Ivan Petrov"}));
    // One user came and one went, so the badge is back at 2 with different people behind it.
    EXPECT_EQ(badge->text(), "2");

    // In this tab there are no groups, so the button expands the contact tiles themselves.
    tabs->expandAllButton().click();
    EXPECT_EQ(shown(online), (Names{"Maria Lebedeva +", "Ivan Petrov +"}));
    // The surname Ivanov contains the query too, but Boris has been offline since the step above,
    // so one row is left. It stays expanded through the search.
    scope.set(searchQueryProvider, std::string("ivan"));
    EXPECT_TRUE(showsSoon(online, {"Ivan Petrov +"}));
    EXPECT_EQ(searchHeader(online), "Search results: 1 found");
}

TEST_F(ContactsScreen, FavouritesListInDirectoryOrder) {
    start();
    // Ivan is added before Olga yet listed after her, which shows that the order of adding does
    // not decide the order of the rows.
    scope.notifier(favouritesProvider(ContactType::domainUsers))->addContact(userContact(103));
    // Carries just an id and a type. The name in the row must therefore come from the directory,
    // which start() has to have copied by now.
    const Contact olga{.id = 311, .contactType = ContactType::personal};
    scope.notifier(favouritesProvider(ContactType::personal))->addContact(olga);
    select(favourites);
    EXPECT_TRUE(showsSoon(favourites, {"Olga Kuznetsova", "Ivan Petrov"}));
    // searchHeader() gives an empty text both when there is no such label and when the label is
    // blank.
    EXPECT_EQ(searchHeader(favourites), "");
    scope.set(searchQueryProvider, std::string("olga"));
    EXPECT_TRUE(showsSoon(favourites, {"Olga Kuznetsova"}));
    EXPECT_EQ(searchHeader(favourites), "Search results: 1 found");
}

TEST_F(ContactsScreen, TheGroupMenuOffersATransferOnlyWithAConnectedCallAndNoneRunning) {
    start();
    ASSERT_TRUE(showsSoon(users, {"# Sales", "# Support"}));
    const std::vector<QString> transfer{"Start transfer"};
    EXPECT_TRUE(test_support::menuTextsAt(header(users, 1)).empty()) << "no call";
    scope.set(isOneCallActiveProvider, true);
    EXPECT_EQ(test_support::menuTextsAt(header(users, 1)), transfer);
    // The call flag is still true here, so it is the running transfer alone that takes the menu
    // item away.
    scope.set(transferringCallProvider, std::optional<int>(1));
    EXPECT_TRUE(test_support::menuTextsAt(header(users, 1)).empty()) << "a transfer runs";
}

TEST_F(ContactsScreen, OnlySubscribedHidesUsersWithoutAPresenceSubscription) {
    start();
    ASSERT_TRUE(showsSoon(users, {"# Sales", "# Support"}));
    // Opens both groups first, so the filter's effect on their members can be seen in the rows.
    tabs->expandAllButton().click();
    // The buddy is named as user@domain, with the domain of the fake PBX.
    scope.notifier(buddyStorageProvider(SipNotificationType::presence))
        ->buddyAction("maria@" + std::string(FakePbx::kDomain), true);
    scope.set(onlySubscribedBuddiesProvider, true);
    // The filter hides contacts, not groups: Sales keeps its open header with no tiles under it.
    // Switching the filter off brings back all six rows.
    EXPECT_EQ(shown(users), (Names{"# Sales +", "# Support +", "Maria Lebedeva"}));
    scope.set(onlySubscribedBuddiesProvider, false);
    EXPECT_EQ(shown(users).size(), 6u);
}

}  // namespace
}  // namespace corvala
