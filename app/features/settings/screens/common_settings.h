#pragma once

#include "app/features/settings/screens/rows_page.h"

namespace corvala::settings_pages {

// "App settings": the general settings and the SIP settings of the account
// as one scrolling column of rows, each writing through its Settings setter.
// The page builds its rows again, in place, when the language or the
// notification centre's state changes; the facts of the sign-in are read at
// each build. A change of the log level scrolls to the level's description.
class CommonSettings : public RowsPage {
    Q_OBJECT
public:
    explicit CommonSettings(platform::state::Scope& scope, QWidget* parent = nullptr);

private:
    void addRows(QVBoxLayout& column) override;
    void scrollToBottom();
};

}  // namespace corvala::settings_pages
