#pragma once

#include <QObject>
#include <QString>
#include <optional>
#include <string>

#include "app/features/operator/screens/operator_panel_state.h"
#include "nimbo_api/operator_records.h"
#include "platform/overlays/alert_host.h"
#include "platform/state/declare.h"
#include "platform/state/subscription.h"

namespace platform::state {
class Scope;
}

namespace corvala {

// What the operator panel keeps of the call-theme column while it lives: the
// chosen theme, the picker's search text, whether a theme was attached in
// this after-call work, the texts the create dialog stored and the dialog
// while it is open. All of it is reset whenever the presence changes to
// anything but "op_aftercall" (no presence included): the dialog closes,
// dropping what was typed. GUI thread only.
class CallThemePanelState : public QObject {
    Q_OBJECT
public:
    static constexpr const char* afterCallWord = "op_aftercall";

    explicit CallThemePanelState(platform::state::Scope& scope, QObject* parent = nullptr);

    // The column stands while the state word is exactly "op_aftercall" and
    // no theme was attached yet.
    bool columnShown() const;

    const std::optional<nimbo::Calltheme>& selected() const { return selected_; }
    void select(std::optional<nimbo::Calltheme> theme);
    const QString& searchText() const { return searchText_; }
    void setSearchText(const QString& text) { searchText_ = text; }
    bool themeSaved() const { return themeSaved_; }
    void markThemeSaved();

    const QString& typedName() const { return typedName_; }
    const QString& typedComment() const { return typedComment_; }
    void setTypedTexts(const QString& name, const QString& comment);

    // Kept until the dialog closes, however it closes.
    void keepCreateDialog(const platform::overlays::AlertHandle& dialog);
    const platform::overlays::AlertHandle& createDialog() const { return createDialog_; }

signals:
    // The column's visibility or the selection changed.
    void changed();

private:
    void presenceChanged(const std::optional<AppPresence>& presence);

    std::optional<std::string> word_;
    std::optional<nimbo::Calltheme> selected_;
    QString searchText_;
    bool themeSaved_ = false;
    QString typedName_;
    QString typedComment_;
    platform::overlays::AlertHandle createDialog_;
    platform::state::Subscription presence_;
};

}  // namespace corvala
