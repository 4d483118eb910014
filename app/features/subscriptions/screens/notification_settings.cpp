/*
 * Builds the settings page on which the user picks whose presence to follow. The page first resets
 * the shared editing state, then creates one tab whose search field and contact list work on that
 * state through the scope. The tab watches the kind's buddy set: a changed set updates the counter
 * and, after the first run, is written to the store. Both widgets keep references to the scope and
 * the box, which must therefore outlive them.
 */
#include "app/features/subscriptions/screens/notification_settings.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QTabBar>
#include <QVBoxLayout>
#include <utility>

#include "app/features/contacts/screens/contact_groups.h"
#include "app/features/contacts/screens/search_number.h"
#include "app/features/contacts/state/search_query.h"
#include "app/features/subscriptions/state/buddy_storage.h"
#include "app/session/account/domain.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/settings/stored_subscriptions.h"
#include "app/ui/styles/design.h"
#include "app/ui/styles/plain_text.h"
#include "platform/state/bind.h"

namespace corvala {
namespace {

namespace state = platform::state;

// Resets what an earlier visit left in the scope. The new check box starts unticked and is never
// set from the provider, so the provider has to start at false to agree with it.
void startEditing(state::Scope& scope, SipNotificationType kind) {
    scope.set(notificationTabProvider, kind);
    scope.set(searchQueryProvider, std::string());
    scope.set(onlySubscribedBuddiesProvider, false);
}

}  // namespace

// The scope and the box are kept by reference in the callbacks, not copied.
NotificationTab::NotificationTab(state::Scope& scope, SipNotificationType kind, store::Box& userSubs,
                                 QWidget* parent)
    : QWidget(parent), count_(styles::plainLabel()), onlySubscribed_(new QCheckBox) {
    const auto& texts = scope.read(textsProvider);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(12, 0, 12, 0);
    count_->setObjectName(QStringLiteral("chosen"));
    header->addWidget(count_);
    header->addStretch(1);
    onlySubscribed_->setObjectName(QStringLiteral("onlySubscribed"));
    onlySubscribed_->setText(texts.onlySubscribed());
    header->addWidget(onlySubscribed_);
    column->addLayout(header);
    auto* search = new SearchNumber(scope);
    column->addWidget(search);
    // The stretch of 1 gives the list the height that the header and the search field leave over.
    column->addWidget(new ContactGroupsByType(scope, ContactType::domainUsers, true), 1);

    connect(onlySubscribed_, &QCheckBox::toggled, this,
            [&scope](bool on) { scope.set(onlySubscribedBuddiesProvider, on); });
    // Copied into the mutable lambda, whose own copy changes; this local stays true.
    bool opening = true;
    // Runs again whenever the buddy set, the domain or the texts change, since these are watched.
    // The sign-in data and the user identifier are merely read, so they do not cause a run
    // themselves.
    state::watch(this, scope, [this, &scope, kind, &userSubs, opening](state::Ref& ref) mutable {
        const BuddySet& chosen = ref.watch(buddyStorageProvider(kind));
        const std::string domainName = ref.watch(domainProvider).domainName;
        // Other domains' addresses are left out of the count, the colour and the stored list
        // alike.
        const std::vector<std::string> inDomain = domainSubscriptions(chosen, domainName);
        const std::size_t limit = subscriptionLimit(kind);
        count_->setText(ref.watch(textsProvider).subsSettingsChosenStats(static_cast<qint64>(inDomain.size()),
                                                                          static_cast<qint64>(limit)));
        const auto& colours = styles::DesignStorage::colors();
        QPalette palette = count_->palette();
        // Red starts at the limit itself: with a limit of 60, 59 chosen is grey and 60 is red.
        palette.setColor(QPalette::WindowText, inDomain.size() >= limit ? colours.red() : colours.grey());
        count_->setPalette(palette);
        // Only the user's changes made while the page is shown are stored: a
        // sign-out empties the set, and nobody is signed in to store it for.
        const bool signedIn = scope.read(authorizationDataProvider) != nullptr;
        // The exchange stands first so that the first run always clears the flag, even with nobody
        // signed in. In the other order, the first change after a sign-in could pass for the
        // opening run and not be stored.
        if (!std::exchange(opening, false) && signedIn) {
            storeSubscriptions(userSubs, scope.read(userIdentiferProvider), kind, inDomain);
        }
    });
}

NotificationSettings::NotificationSettings(state::Scope& scope, store::Box& userSubs, QWidget* parent)
    : QWidget(parent), tabs_(new QTabBar) {
    setObjectName(QStringLiteral("NotificationSettings"));
    constexpr auto kind = SipNotificationType::presence;
    // Comes before the tab is built, so that its list and search field start from the reset
    // values.
    startEditing(scope, kind);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    tabs_->addTab(scope.read(textsProvider).presence());
    tabs_->setExpanding(false);
    tabs_->setDrawBase(false);
    column->addWidget(tabs_);
    // Created without a parent; adding it to the layout makes this page its owner.
    tab_ = new NotificationTab(scope, kind, userSubs);
    column->addWidget(tab_, 1);
    // tabBarClicked also fires for the tab that is already current, which currentChanged would not
    // do with a single tab. kind is a constant, so the lambda needs no capture for it.
    connect(tabs_, &QTabBar::tabBarClicked, this, [&scope] { scope.set(notificationTabProvider, kind); });
}

}  // namespace corvala

#include "moc_notification_settings.cpp"
