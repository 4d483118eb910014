#pragma once

#include <QWidget>

class QScrollArea;

namespace platform::state {
class Scope;
}

namespace corvala::settings_pages {

// "App settings": the general settings and the SIP settings of the account
// as one scrolling column of rows, each writing through its Settings setter.
// The page builds its rows again, in place, when the language or the
// notification centre's state changes; the facts of the sign-in are read at
// each build. A change of the log level scrolls to the level's description.
class CommonSettings : public QWidget {
    Q_OBJECT
public:
    explicit CommonSettings(platform::state::Scope& scope, QWidget* parent = nullptr);

    QScrollArea& scrollArea() { return *scroll_; }

private:
    void build();
    QWidget* buildRows();
    void scrollToBottom();

    platform::state::Scope& scope_;
    QScrollArea* scroll_;
};

}  // namespace corvala::settings_pages
