/*
 * Shows the contacts screen on each of its tabs, and with a search, expanded groups or a group
 * menu, plus the subscription settings. One table, groupsOf(), feeds everything: the group,
 * contact and search overrides, presence, favourites and subscriptions are all derived from it, so
 * the tabs agree with each other. The overrides have to be in the scope before contactsScreen()
 * fills in the rest and creates the tabs. Clicks and menus are sent as events after the first turn
 * of the event loop, when the headers have their places.
 */
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QCoreApplication>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

#include "app/features/contacts/screens/contact_tabs.h"
#include "app/features/contacts/screens/group_header.h"
#include "app/features/contacts/screens/virtual_rows.h"
#include "app/features/contacts/state/contact_presence.h"
#include "app/features/contacts/state/contact_search.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/favourites.h"
#include "app/features/contacts/state/search_query.h"
#include "app/features/subscriptions/screens/notification_settings.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/services/sip/sip_state.h"
#include "app/session/account/domain.h"
#include "platform/overlays/context_menu_host.h"
#include "scenes.h"

namespace tour {
namespace {

using corvala::Contact;
using corvala::ContactGroup;
using corvala::ContactType;
namespace state = platform::state;

// The id doubles as the pin and as the end of the number, so user 201 gets pin 201 and "+7 900
// 000-201"; distinct ids are enough to keep the contacts distinct.
Contact user(std::int64_t id, const char* name, const char* login, bool isOperator = false) {
    return {.id = id, .contactType = ContactType::domainUsers, .displayName = name, .name = login, .pin = id,
            .domainName = "example.test", .isOperator = isOperator,
            .numbers = {{.number = "+7 900 000-" + std::to_string(id), .numberType = nimbo::NumberType::mobile}}};
}

// For contacts that are not users: no login name is set, so code that dereferences the name must
// not be given one of these.
Contact entry(std::int64_t id, ContactType type, const char* name, const char* number) {
    return {.id = id, .contactType = type, .displayName = name, .pin = id, .domainName = "example.test",
            .numbers = {{.number = number, .numberType = nimbo::NumberType::office}}};
}

ContactGroup group(std::int64_t id, const char* name, std::optional<std::int64_t> pin, std::vector<Contact> members) {
    // Counted before the members are moved into the group, after which the vector could no longer
    // be relied on for its size.
    const auto count = static_cast<std::int64_t>(members.size());
    return {.id = id, .displayName = name, .childNum = count, .contacts = std::move(members),
            .domainName = "example.test", .groupPin = pin};
}

// The order of groups and members matters: other functions pick "Support" as the second header and
// users by index. Types without a case of their own, personal among them, get the "Family" group.
std::vector<ContactGroup> groupsOf(ContactType type) {
    switch (type) {
        case ContactType::domainUsers:
            return {group(1, "Sales", 501, {user(201, "Boris Petrov", "boris", true), user(202, "Irina Volkova", "irina")}),
                    group(2, "Support", 500,
                          {user(203, "Maria Lebedeva", "maria", true), user(204, "Oleg Sidorov", "oleg"),
                           user(205, "Pavel Orlov", "pavel")}),
                    group(3, "Warehouse", std::nullopt, {user(206, "Anna Kuznetsova", "anna")})};
        case ContactType::domain:
            return {group(11, "Partners", std::nullopt,
                          {entry(111, ContactType::domain, "Acme Freight", "+7 495 222-33-44"),
                           entry(112, ContactType::domain, "Baltic Warehouses", "+7 812 333-44-55")}),
                    group(12, "Services", std::nullopt, {entry(121, ContactType::domain, "IT helpdesk", "107")})};
        default:
            return {group(31, "Family", std::nullopt,
                          {entry(311, ContactType::personal, "Olga Kuznetsova", "+7 903 111-22-33")})};
    }
}

// Joins the members in group order without removing duplicates. For domain users that gives Boris,
// Irina, Maria, Oleg, Pavel, Anna, at indexes 0 to 5.
std::vector<Contact> usersOf(const std::vector<ContactGroup>& groups) {
    std::vector<Contact> users;
    for (const auto& g : groups) users.insert(users.end(), g.contacts.begin(), g.contacts.end());
    return users;
}

// The header of "Support", the second group from the top.
corvala::GroupHeader* supportHeader(QWidget* screen) {
    auto headers = screen->findChildren<corvala::GroupHeader*>();
    // Hidden headers, such as those on tabs not in front, are dropped. Before the screen is shown
    // none counts as visible, so this is of use only from a deferred step.
    headers.removeIf([](QWidget* header) { return !header->isVisible(); });
    // findChildren() follows the object tree, not the screen, so the headers are sorted by their
    // top edge. For "Sales", "Support", "Warehouse" index 1 is then "Support"; with fewer than two
    // headers the result is null and callers skip their step.
    std::sort(headers.begin(), headers.end(),
              [](QWidget* a, QWidget* b) { return a->geometry().top() < b->geometry().top(); });
    return headers.size() > 1 ? headers[1] : nullptr;
}

}  // namespace

std::vector<state::Override> contactsScreenOverrides() {
    // Starts from the contact scenes' overrides, so subscriptions here go to the silent account
    // too.
    std::vector<state::Override> all = contactOverrides();
    for (const ContactType type : {ContactType::domainUsers, ContactType::domain, ContactType::personal}) {
        // The type is captured by value because the factory runs after the loop has moved on.
        all.push_back(corvala::contactGroupsProvider(type).overrideWith([type](state::Ref&) {
            return state::AsyncValue<corvala::ContactGroupList>::ofData(corvala::sharedList(groupsOf(type)));
        }));
        all.push_back(corvala::contactsProvider(type).overrideWith([type](state::Ref&) {
            return state::AsyncValue<corvala::ContactList>::ofData(corvala::sharedList(usersOf(groupsOf(type))));
        }));
        // The search as the worker would publish it.
        all.push_back(corvala::contactGroupsSearchProvider(type).overrideWith([type](state::Ref& ref) {
            // Watching the query, not just reading it, makes the result be computed again when the
            // query changes. The index is built anew from the same groups the tab shows.
            const std::string query = ref.watch(corvala::searchQueryProvider);
            const corvala::ContactSearchIndex index(corvala::sharedList(groupsOf(type)));
            return state::AsyncValue<corvala::SearchResult>::ofData(
                std::make_shared<const corvala::ContactSearchResult>(index.search(query)));
        }));
    }
    return all;
}

QWidget* contactsScreen(ScreenFixture& fixture, int tab) {
    auto& scope = fixture.scope();
    const auto users = usersOf(groupsOf(ContactType::domainUsers));
    // Matched to the users by index: Boris is online, Irina talking, Maria offline, Oleg on a
    // break, Pavel away and Anna offline. There must be at least as many entries as domain users,
    // so a user added to the groups needs one here.
    const std::vector<nimbo::UserState> presence{nimbo::UserState::online,  nimbo::UserState::opTalking,
                                                 nimbo::UserState::offline, nimbo::UserState::opBreak,
                                                 nimbo::UserState::away,    nimbo::UserState::offline};
    for (std::size_t i = 0; i < users.size(); ++i) corvala::setContactPresence(scope, users[i], presence[i]);
    // The six domain users followed by the one personal contact, seven in all. The last one is
    // therefore Olga Kuznetsova, whom all.back() below makes a personal favourite.
    auto all = users;
    for (const auto& c : usersOf(groupsOf(ContactType::personal))) all.push_back(c);
    scope.set(corvala::persistentContactsProvider, corvala::sharedList(all));
    // Indexes 0 and 3 are Boris from "Sales" and Oleg from "Support", so the favourites come from
    // two groups and differ in presence.
    scope.notifier(corvala::favouritesProvider(ContactType::domainUsers))->addContact(users[0]);
    scope.notifier(corvala::favouritesProvider(ContactType::domainUsers))->addContact(users[3]);
    scope.notifier(corvala::favouritesProvider(ContactType::personal))->addContact(all.back());
    auto* tabs = new corvala::ContactTabs(scope);
    // Tabs are chosen by position: the callers below use 0 for users, 1 for domain, 2 for
    // personal, 3 for online and 4 for favourites. Reordering the tabs means changing those
    // numbers.
    tabs->tabBar().setCurrentIndex(tab);
    return new platform::overlays::ContextMenuHost(tabs);
}

QWidget* contactsUsers(ScreenFixture& fixture) {
    QWidget* screen = contactsScreen(fixture, 0);
    // Support opened by hand.
    QTimer::singleShot(0, screen, [screen] {
        if (auto* header = supportHeader(screen)) {
            const QPointF at(4, 20);
            // A click needs both halves. The press reports the left button as held and the release
            // reports none held, as Qt does for a real click.
            QMouseEvent press(QEvent::MouseButtonPress, at, header->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
            QMouseEvent release(QEvent::MouseButtonRelease, at, header->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
            QCoreApplication::sendEvent(header, &press);
            QCoreApplication::sendEvent(header, &release);
        }
    });
    return screen;
}
QWidget* contactsDomain(ScreenFixture& fixture) { return contactsScreen(fixture, 1); }
QWidget* contactsPersonal(ScreenFixture& fixture) { return contactsScreen(fixture, 2); }
QWidget* contactsOnline(ScreenFixture& fixture) { return contactsScreen(fixture, 3); }
QWidget* contactsFavourites(ScreenFixture& fixture) { return contactsScreen(fixture, 4); }

QWidget* contactsSearch(ScreenFixture& fixture) {
    // The query is in place before the tabs are built, so they open on the search result. Five of
    // the six users' names contain "ov"; Maria Lebedeva's does not, so her row shows whether
    // filtering took place.
    fixture.scope().set(corvala::searchQueryProvider, std::string("ov"));
    return contactsScreen(fixture, 0);
}

QWidget* contactsExpanded(ScreenFixture& fixture) {
    // Set before the screen is created, so the groups are built already expanded and no header has
    // to be clicked.
    fixture.scope().set(corvala::contactGroupsExpanded, true);
    return contactsScreen(fixture, 0);
}

QWidget* contactsGroupMenu(ScreenFixture& fixture) {
    // Only the flag is set, with no call behind it, so the group menu is built as it would be
    // during a call.
    fixture.scope().set(corvala::isOneCallActiveProvider, true);
    QWidget* screen = contactsScreen(fixture, 0);
    QTimer::singleShot(0, screen, [screen] {
        if (auto* header = supportHeader(screen)) {
            const QPoint at(60, header->height() / 2);
            // The point is inside the header, 60 pixels from its left edge and halfway down, and
            // is given in global coordinates as well, which a menu needs for its place on the
            // screen.
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, header->mapToGlobal(at));
            QCoreApplication::sendEvent(header, &event);
        }
    });
    return screen;
}

QWidget* settingsSubscriptions(ScreenFixture& fixture) {
    auto& scope = fixture.scope();
    auto storage = scope.notifier(corvala::buddyStorageProvider(corvala::SipNotificationType::presence));
    const std::string domain = scope.read(corvala::domainProvider).domainName;
    // The login is dereferenced without a check, which holds because user() sets one for each
    // domain user. The domain is the session's own, read from the scope, not the one stored in the
    // contact.
    for (const auto& c : usersOf(groupsOf(ContactType::domainUsers))) storage->buddyAction(*c.name + "@" + domain, true);
    // Together with the six users above this makes 60 distinct addresses, from colleague0 to
    // colleague53 for the added ones, enough to show the settings with a long list.
    for (int i = 0; i < 54; ++i) storage->buddyAction("colleague" + std::to_string(i) + "@" + domain, true);
    return new platform::overlays::ContextMenuHost(new corvala::NotificationSettings(scope, fixture.box("user_subs")));
}

}  // namespace tour
