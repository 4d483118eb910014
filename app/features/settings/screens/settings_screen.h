#pragma once

#include <QWidget>
#include <string>

#include "app/features/sign_in/state/login_state.h"
#include "platform/overlays/alert_host.h"

class QLabel;
class QToolButton;

namespace platform::state {
class Scope;
}

namespace corvala::settings_pages {

// The frame of the settings pages: a 70 px title bar (back arrow and the
// title of `path`) over either the side menu (no child) or the child page.
// While it lives, a ringing call brings "/" and the end of the session
// brings "/login". Back from the subscriptions page also resets the contact
// search and the only-subscribed filter.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int titleBarHeight = 70;

    // Takes the child over; its objectName names the page.
    SettingsScreen(platform::state::Scope& scope, std::string path, QWidget* child, QWidget* parent = nullptr);

    QToolButton& backButton() { return *back_; }
    QLabel& title() { return *title_; }
    // Null with a child.
    QWidget* sideMenu() const { return sideMenu_; }
    // The open "Re-register" dialog, of either kind.
    const platform::overlays::AlertHandle& loginDialog() const { return loginDialog_; }

private:
    QWidget* buildTitleBar();
    QWidget* buildSideMenu();
    void go(const std::string& path);
    void goBack();
    void openLoginDialog(auth::LoginPlace place);

    platform::state::Scope& scope_;
    std::string path_;
    QToolButton* back_ = nullptr;
    QLabel* title_ = nullptr;
    QWidget* sideMenu_ = nullptr;
    platform::overlays::AlertHandle loginDialog_;
};

}  // namespace corvala::settings_pages
