#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>
#include <string>

#include "app/features/operator/screens/operator_panel_state.h"
#include "nimbo_api/operator_records.h"
#include "platform/overlays/alert_host.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

// What the operator panel keeps of the call-theme column while it lives.
struct CallThemePanelState {
    static constexpr const char* afterCallWord = "op_aftercall";

    // The presence's state word; none without a presence.
    std::optional<std::string> word{};
    std::optional<nimbo::Calltheme> selected{};
    // The picker's search text.
    QString searchText{};
    // A theme was attached in this after-call work.
    bool themeSaved = false;
    // What the create dialog stored when its OK passed.
    QString typedName{};
    QString typedComment{};

    // The column stands while the state word is exactly "op_aftercall" and
    // no theme was attached yet.
    bool columnShown() const { return word == afterCallWord && !themeSaved; }

    // The selected theme is compared in full: a reloaded list may rename it.
    friend bool operator==(const CallThemePanelState& a, const CallThemePanelState& b);
};

// The call-theme column's state and actions. Everything is reset whenever
// the presence changes to anything but "op_aftercall" (no presence
// included): the create dialog closes, dropping what was typed. It lives as
// long as a panel watches it; the create dialog closes with it. Each action
// reads the last distribution call's group at the moment it runs. GUI
// thread only.
class CallThemePanelNotifier : public platform::state::Notifier<CallThemePanelState> {
public:
    explicit CallThemePanelNotifier(platform::state::Ref& ref);
    ~CallThemePanelNotifier() override;

    void select(std::optional<nimbo::Calltheme> theme);
    void setSearchText(const QString& text);
    void setTypedTexts(const QString& name, const QString& comment);

    // Kept so that the dialog closes with the after-call work or the panel.
    void keepCreateDialog(const platform::overlays::AlertHandle& dialog) { createDialog_ = dialog; }
    const platform::overlays::AlertHandle& createDialog() const { return createDialog_; }

    // Attaches the selected theme to the last distribution call's Call-ID;
    // once attached the column hides. False when there is no selection, the
    // theme has no id or the PBX refused.
    QCoro::Task<bool> attachSelected();
    // A theme of the typed name and comment; not waited for: the group's
    // list shows how it went.
    void createTyped();
    // Deletes the theme from the group; a selected one is unselected at once.
    QCoro::Task<> deleteTheme(nimbo::Calltheme theme);

private:
    void presenceChanged(const std::optional<AppPresence>& presence);
    std::int64_t groupNow();
    template <typename Change>
    void update(Change change) {
        CallThemePanelState next = state();
        change(next);
        setState(std::move(next));
    }

    platform::overlays::AlertHandle createDialog_;
};

inline const auto callThemePanelProvider =
    platform::state::notifier<CallThemePanelNotifier>({.autoDispose = true, .name = "callThemePanelProvider"});

// Whether the column stands (the panel's buttons make room for it); a new
// search text or selection does not change it.
inline const auto callThemeColumnShownProvider = platform::state::derived(
    [](platform::state::Ref& ref) { return ref.watch(callThemePanelProvider).columnShown(); },
    {.autoDispose = true, .name = "callThemeColumnShownProvider"});

}  // namespace corvala
