#pragma once

#include <QWidget>

#include "platform/state/scope.h"

class QLabel;
class QToolButton;

namespace components {
class ToggleSwitch;
}  // namespace components

namespace corvala {

class AppBarUserInfo;

// The dark bar at the top of the home page, 70 px high: who is signed in
// (AppBarUserInfo) on the left; on the right, for users who are not
// operators, either the away marker (while the presence word is exactly
// "away") or the do-not-disturb switch, and for everyone the hamburger that
// opens "/settings" through the router the bar stands in.
//
// The switch shows dndProvider and writes it when clicked; the window's
// instance and the tray follow that handle, so a change made there moves
// the switch too.
class CorvalaAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 70;

    explicit CorvalaAppBar(platform::state::Scope& scope, QWidget* parent = nullptr);

    AppBarUserInfo& userInfo() const { return *userInfo_; }
    components::ToggleSwitch& dndSwitch() const { return *dndSwitch_; }
    // The switch with its "DND" caption.
    QWidget& dndControl() const { return *dndControl_; }
    // The red do-not-disturb picture over "Away".
    QWidget& awayMarker() const { return *awayMarker_; }
    QLabel& awayText() const { return *awayText_; }
    QToolButton& sideMenuButton() const { return *sideMenu_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* buildDndControl();
    QWidget* buildAwayMarker();
    void openSettings();

    platform::state::Scope& scope_;
    AppBarUserInfo* userInfo_;
    components::ToggleSwitch* dndSwitch_ = nullptr;
    QWidget* dndControl_;
    QLabel* awayText_ = nullptr;
    QWidget* awayMarker_;
    QToolButton* sideMenu_;
};

}  // namespace corvala
