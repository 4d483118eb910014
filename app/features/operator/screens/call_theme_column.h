#pragma once

#include <QWidget>

namespace platform::state {
class Scope;
}

namespace corvala {

// The operator panel's call-theme column: 200 px wide while the panel state
// (callThemePanelProvider) shows it (after-call work, no theme attached
// yet), zero wide and empty otherwise. Its content exists only while shown,
// and only then watches the last distribution group and that group's call
// themes, so the next after-call work loads the list afresh. By the list's
// state it shows a progress ring, the error text, or the picker with the
// create button (supervisors only) and the confirm button under it on the
// right.
//
// Confirm attaches the chosen theme to the last distribution call's Call-ID
// (an error alert when that fails); create opens the create dialog over the
// window (which must have its AlertHost); an entry's delete image deletes
// that theme at once. Each action reads the group at the moment it runs.
class CallThemeColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int shownWidth = 200;

    explicit CallThemeColumn(platform::state::Scope& scope, QWidget* parent = nullptr);

    // The shown content, or null while hidden.
    QWidget* content() const { return content_; }

private:
    void follow(bool shown);

    platform::state::Scope& scope_;
    QWidget* content_ = nullptr;
};

}  // namespace corvala
