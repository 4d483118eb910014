/*
 * Lays out a toggle button and a tab bar above a stack of five views. The tab headers are widgets
 * of their own, set as tab buttons on tabs without text, and watches keep their texts and counts
 * current and then have the tab refitted. The index of a chosen tab goes straight to the stack, so
 * the Tab values, the array of headers and the calls that add the views have to keep one order.
 * The toggle button only flips shared state, which its icon and the contact lists watch.
 */
#include "app/features/contacts/screens/contact_tabs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>

#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/screens/contact_groups.h"
#include "app/features/contacts/screens/contact_rows.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/online_contacts.h"
#include "app/session/instance/instance_handles.h"
#include "app/ui/components/badges.h"
#include "app/ui/components/fav_button.h"
#include "app/ui/icons/icon_storage.h"
#include "app/ui/icons/svg_icon.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

namespace state = platform::state;

// The values are positions in both the tab bar and the stack, from 0 for Users to 4 for
// Favourites; a new tab needs its place in all three.
enum Tab { usersTab, domainTab, personalTab, onlineTab, favouritesTab };

// How far a count badge stands out above its tab's header.
constexpr int badgeRise = 6;

// Clicks on a tab's header go to the tab bar.
QWidget* tabHeader(QWidget* content) {
    content->setAttribute(Qt::WA_TransparentForMouseEvents);
    return content;
}

components::NotificationBadge* countBadge(QWidget* child, const QColor& colour) {
    // The negative top offset lifts the badge 6 above the child, and levelled() adds the same 6
    // below. The text stays 0 until a watch sets the count.
    return new components::NotificationBadge(false, QStringLiteral("0"), child, {.top = -badgeRise, .end = -10},
                                             colour);
}

// A badged header with as much room below as its badge takes above, so that
// its text or icon sits on the line of the other headers'.
QWidget* levelled(QWidget* badged) {
    auto* header = new QWidget;
    auto* column = new QVBoxLayout(header);
    column->setContentsMargins(0, 0, 0, badgeRise);
    column->addWidget(badged);
    return header;
}

}  // namespace

ContactTabs::ContactTabs(state::Scope& scope, QWidget* parent)
    : QWidget(parent), tabs_(new QTabBar), views_(new QStackedWidget) {
    const auto& colours = styles::DesignStorage::colors();
    // A header whose text changed gets its new size (none yet on a watch's first run).
    const auto refit = [this](int tab, QWidget& changed) {
        // The widget passed is the label or badge whose size changed, which for a levelled header
        // is not the tab button itself but a widget inside it.
        components::refitTabHeader(*tabs_, tab, QTabBar::LeftSide, changed);
    };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(8, 4, 8, 0);
    // Kept in a local as well, because auto-raise belongs to QToolButton and the member is a plain
    // QAbstractButton.
    auto* expandAll = new QToolButton;
    expandAll_ = expandAll;
    expandAll->setObjectName(QStringLiteral("expandAll"));
    expandAll->setAutoRaise(true);
    expandAll_->setCursor(Qt::PointingHandCursor);
    connect(expandAll_, &QAbstractButton::clicked, this,
            [&scope] { scope.set(contactGroupsExpanded, !scope.read(contactGroupsExpanded)); });
    // The icon follows the state rather than the click, so it is also right when the state is
    // changed elsewhere.
    state::watch(expandAll_, scope, [button = expandAll_](state::Ref& ref) {
        const auto& images = icons::IconStorage::x16();
        button->setIcon((ref.watch(contactGroupsExpanded) ? images.minus() : images.plus()).icon());
    });
    bar->addWidget(expandAll_);
    // Tabs keep the width of their headers instead of stretching over the bar; scroll buttons
    // appear if they still do not fit.
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setDrawBase(false);
    // Narrow enough for the five headers to fit the home page's column.
    tabs_->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 6px 8px; min-width: 0px; }"));
    bar->addWidget(tabs_, 1);
    column->addLayout(bar);
    column->addWidget(views_, 1);

    QLabel* usersText = styles::plainLabel();
    QLabel* domainText = styles::plainLabel();
    QLabel* personalText = styles::plainLabel();
    // New texts can have other widths, so the three tabs are refitted after a change.
    state::watch(this, scope, [refit, usersText, domainText, personalText](state::Ref& ref) {
        const auto& texts = ref.watch(textsProvider);
        usersText->setText(texts.contactsUsersTab());
        domainText->setText(texts.contactsDomainTab());
        personalText->setText(texts.contactsPersonalTab());
        refit(usersTab, *usersText);
        refit(domainTab, *domainText);
        refit(personalTab, *personalText);
    });
    auto* users = countBadge(usersText, colours.red());
    users->setObjectName(QStringLiteral("usersBadge"));
    state::watch(users, scope, [refit, users](state::Ref& ref) {
        const std::int64_t unread = ref.watch(chatsProvider).unreadMessagesCount();
        users->setText(QString::number(unread));
        // Hidden at 0 and shown from 1 on; the online badge below stays visible even at 0.
        users->setBadgeVisible(unread >= 1);
        refit(usersTab, *users);
    });
    auto* online = countBadge(new icons::SvgIcon(icons::IconStorage::x16().main_menu_user_group(),
                                                 {.color = colours.green(), .height = 16}),
                              colours.red());
    online->setObjectName(QStringLiteral("onlineBadge"));
    online->setBadgeVisible(true);
    state::watch(online, scope, [refit, online](state::Ref& ref) {
        online->setText(QString::number(ref.watch(onlineContactsCountProvider)));
        refit(onlineTab, *online);
    });
    // Serves as a picture here: its callback does nothing, and its value is set when the current
    // tab changes.
    auto* star = new components::FavButton(16, false, [](bool) {}, styles::DesignStorage::colors().nearBlack());
    star->setObjectName(QStringLiteral("favouritesStar"));
    const std::array<QWidget*, 5> headers{levelled(users), domainText, personalText, levelled(online), star};
    for (std::size_t i = 0; i < headers.size(); ++i) {
        // The tab's own text stays empty because the header widget shows it.
        const int tab = tabs_->addTab(QString());
        tabs_->setTabButton(tab, QTabBar::LeftSide, tabHeader(headers[i]));
    }
    views_->addWidget(new ContactGroupsByType(scope, ContactType::domainUsers, false));
    views_->addWidget(new ContactGroupsByType(scope, ContactType::domain, false));
    views_->addWidget(new ContactGroupsByType(scope, ContactType::personal, false));
    views_->addWidget(new OnlineContacts(scope));
    views_->addWidget(new FavouriteContacts(scope));
    // Connected after the tabs are added, so the change to tab 0 that the first addTab() causes is
    // not heard. Nothing is lost: the stack starts at its first view and the star starts off.
    connect(tabs_, &QTabBar::currentChanged, this, [this, star](int index) {
        views_->setCurrentIndex(index);
        star->setValue(index == favouritesTab);
    });
}

}  // namespace corvala

#include "moc_contact_tabs.cpp"
