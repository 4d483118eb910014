#pragma once

#include <QWidget>
#include <optional>
#include <utility>

#include "app/core/models/webview_messages.h"

class QStackedWidget;
class QVBoxLayout;

namespace platform::state {
class Scope;
}

namespace corvala {

class Dialer;
class UnreadBlink;
class CorvalaAppBar;

// The page a signed-in user works on: the app bar; for operators the
// operator panel, or the campaign panel while a campaign runs; the menu; the
// number search; the contacts or the history list, taking the height left;
// the active calls; and the dial area, 275 px high with the keypad and 130 px
// without. While it lives it keeps the SIP core ready for calls, blinks the
// unread-chat marker, brings the user back from away on mouse moves, reports
// an operator's missing card settings and failed service-bus sign-in, and
// goes to "/login" at sign-out. Return and Escape that nothing inside took
// ask the window to answer or to hang up a call.
class Home : public QWidget {
    Q_OBJECT
public:
    static constexpr int dialAreaHeight = 275;
    static constexpr int dialAreaHeightWithoutKeypad = 130;
    static constexpr int searchSideRoom = 10;

    explicit Home(platform::state::Scope& scope, QWidget* parent = nullptr);

    // The operator or campaign panel shown; null for other users.
    QWidget* panel() const { return panel_; }
    // The list shown: the contacts or the history.
    QWidget* list() const;
    Dialer& dialer() const { return *dialer_; }
    CorvalaAppBar& appBar() const { return *appBar_; }
    const UnreadBlink& unreadBlink() const { return *blink_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPanel(bool isOperator, const std::optional<Campaign>& campaign);
    void showList(bool contacts);
    void listen();

    platform::state::Scope& scope_;
    CorvalaAppBar* appBar_;
    QVBoxLayout* panelSlot_;
    QWidget* panel_ = nullptr;
    std::optional<std::pair<bool, std::optional<Campaign>>> panelShown_;
    QStackedWidget* lists_;
    QWidget* contacts_ = nullptr;
    QWidget* history_ = nullptr;
    Dialer* dialer_;
    UnreadBlink* blink_;
};

}  // namespace corvala
