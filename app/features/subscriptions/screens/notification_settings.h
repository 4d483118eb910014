#pragma once

#include <QWidget>

#include "app/core/models/app_enums.h"
#include "platform/state/scope.h"

class QCheckBox;
class QLabel;
class QTabBar;

namespace store {
class Box;
}

namespace corvala {

// The editor of one kind of subscription: "n of 60 buddies chosen" (red at
// the limit), the "Only subscribed" box, the search field and the domain's
// users, each with its subscription box. While it is shown, every change of
// the chosen set is stored in the box "user_subs" for the signed-in user
// (the addresses of the user's domain only), so that the next sign-in
// subscribes again.
class NotificationTab : public QWidget {
    Q_OBJECT
public:
    NotificationTab(platform::state::Scope& scope, SipNotificationType kind, store::Box& userSubs,
                    QWidget* parent = nullptr);

    QLabel& count() const { return *count_; }
    QCheckBox& onlySubscribed() const { return *onlySubscribed_; }

private:
    QLabel* count_;
    QCheckBox* onlySubscribed_;
};

// The subscriptions page of the settings: one tab, "Presence". Opening it
// makes the boxes edit presence and starts with an empty query and every
// user listed.
class NotificationSettings : public QWidget {
    Q_OBJECT
public:
    NotificationSettings(platform::state::Scope& scope, store::Box& userSubs, QWidget* parent = nullptr);

    NotificationTab& tab() const { return *tab_; }

private:
    QTabBar* tabs_;
    NotificationTab* tab_;
};

}  // namespace corvala
