#pragma once

#include <QWidget>

#include "platform/state/scope.h"

class QStackedWidget;
class QTabBar;
class QAbstractButton;

namespace corvala {

// The contacts screen: the expand-all button beside the tab bar, and the
// tabs Users (with the unread chats), Domain, Personal, Online (with the
// number present) and Favourites. Switching tabs reloads nothing.
class ContactTabs : public QWidget {
    Q_OBJECT
public:
    explicit ContactTabs(platform::state::Scope& scope, QWidget* parent = nullptr);

    QTabBar& tabBar() const { return *tabs_; }
    QStackedWidget& views() const { return *views_; }
    QAbstractButton& expandAllButton() const { return *expandAll_; }

private:
    QTabBar* tabs_;
    QStackedWidget* views_;
    QAbstractButton* expandAll_ = nullptr;
};

}  // namespace corvala
