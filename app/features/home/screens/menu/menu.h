#pragma once

#include <QWidget>

#include "platform/state/scope.h"

class QToolButton;

namespace components {
class NotificationBadge;
}

namespace corvala {

class MenuIcon;

// The row of controls under the operator panel of the home page. Spread
// evenly with equal space around each: the address book and the history
// (under the count of missed calls, red, shown while not 0), the refresh of
// the list shown, and the dial-pad switch, whose image and tooltip tell
// what a press will do. At the right end, for operators while the window is
// not full screen, the control that opens or closes the details panel.
class Menu : public QWidget {
    Q_OBJECT
public:
    explicit Menu(platform::state::Scope& scope, QWidget* parent = nullptr);

    MenuIcon& addressBook() const { return *addressBook_; }
    MenuIcon& history() const { return *history_; }
    components::NotificationBadge& historyBadge() const { return *historyBadge_; }
    QToolButton& refresh() const { return *refresh_; }
    QToolButton& dialpad() const { return *dialpad_; }
    QToolButton& rightPanel() const { return *rightPanel_; }

private:
    QToolButton* toolButton(void (*action)(platform::state::Scope&));
    void watchDialpad();
    void watchRightPanel();

    platform::state::Scope& scope_;
    MenuIcon* addressBook_;
    MenuIcon* history_;
    components::NotificationBadge* historyBadge_;
    QToolButton* refresh_;
    QToolButton* dialpad_;
    QToolButton* rightPanel_;
};

}  // namespace corvala
