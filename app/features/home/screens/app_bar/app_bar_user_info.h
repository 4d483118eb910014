#pragma once

#include <QWidget>

#include "platform/state/scope.h"

class QLabel;

namespace components {
class ElidedLabel;
class NotificationBadge;
}  // namespace components

namespace corvala {

// The user or operator picture. Operators see the sum of their queues on
// it, always: red while calls wait, green at 0. Others have no badge.
class AppBarUserInfoIndicator : public QWidget {
    Q_OBJECT
public:
    explicit AppBarUserInfoIndicator(platform::state::Scope& scope, QWidget* parent = nullptr);

    components::NotificationBadge& badge() const { return *badge_; }

private:
    QLabel* picture_;
    components::NotificationBadge* badge_;
};

// The app bar's title: the indicator, then three lines spread over the
// bar's height: the display name (250 px box, white), the login as
// "user@domain" (225 px box, cut with "…") and the PIN of the user's PBX
// settings ("..." until they are at hand). All of it plain text.
class AppBarUserInfo : public QWidget {
    Q_OBJECT
public:
    explicit AppBarUserInfo(platform::state::Scope& scope, QWidget* parent = nullptr);

    AppBarUserInfoIndicator& indicator() const { return *indicator_; }
    components::ElidedLabel& displayName() const { return *name_; }
    components::ElidedLabel& login() const { return *login_; }
    QLabel& pin() const { return *pin_; }

private:
    AppBarUserInfoIndicator* indicator_;
    components::ElidedLabel* name_;
    components::ElidedLabel* login_;
    QLabel* pin_;
};

}  // namespace corvala
