#include "app/features/operator/screens/call_theme_panel_state.h"

#include "platform/state/scope.h"

namespace corvala {

CallThemePanelState::CallThemePanelState(platform::state::Scope& scope, QObject* parent) : QObject(parent) {
    presence_ = scope.listen(
        panelPresenceProvider, [this](const std::optional<AppPresence>& presence) { presenceChanged(presence); },
        platform::state::Fire::immediately);
}

bool CallThemePanelState::columnShown() const { return word_ == afterCallWord && !themeSaved_; }

void CallThemePanelState::select(std::optional<nimbo::Calltheme> theme) {
    selected_ = std::move(theme);
    emit changed();
}

void CallThemePanelState::markThemeSaved() {
    themeSaved_ = true;
    emit changed();
}

void CallThemePanelState::setTypedTexts(const QString& name, const QString& comment) {
    typedName_ = name;
    typedComment_ = comment;
}

void CallThemePanelState::keepCreateDialog(const platform::overlays::AlertHandle& dialog) {
    createDialog_ = dialog;
    dialog.onClosed(this, [this] { createDialog_ = {}; });
}

void CallThemePanelState::presenceChanged(const std::optional<AppPresence>& presence) {
    word_ = presence ? std::optional(presence->statusText) : std::nullopt;
    if (word_ != afterCallWord) {
        selected_.reset();
        searchText_.clear();
        createDialog_.dismiss();
        themeSaved_ = false;
    }
    emit changed();
}

}  // namespace corvala
