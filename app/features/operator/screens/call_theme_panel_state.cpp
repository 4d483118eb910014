/*
 * Holds the state behind the call-theme column and carries out its actions. Presence changes drive
 * it: the after-call word keeps what was chosen, anything else clears it. Actions look up the last
 * distribution group when they start and pass the request to that group's theme notifier.
 */
#include "app/features/operator/screens/call_theme_panel_state.h"

#include "app/features/calls/state/operator_calls.h"
#include "app/features/operator/state/call_theme_notifier.h"

namespace corvala {
namespace {

// No presence gives no word, which is distinct from a presence whose status text is empty.
std::optional<std::string> wordOf(const std::optional<AppPresence>& presence) {
    return presence ? std::optional(presence->statusText) : std::nullopt;
}

// Two absent themes are equal, an absent and a present one are not. Comparing the JSON makes a
// theme with the same id but a new name count as different.
bool sameTheme(const std::optional<nimbo::Calltheme>& a, const std::optional<nimbo::Calltheme>& b) {
    if (!a || !b) return a.has_value() == b.has_value();
    return a->toJson() == b->toJson();
}

}  // namespace

// All fields take part; a new field has to be added here, or states differing only in it would
// compare equal.
bool operator==(const CallThemePanelState& a, const CallThemePanelState& b) {
    return a.word == b.word && sameTheme(a.selected, b.selected) && a.searchText == b.searchText &&
           a.themeSaved == b.themeSaved && a.typedName == b.typedName && a.typedComment == b.typedComment;
}

CallThemePanelNotifier::CallThemePanelNotifier(platform::state::Ref& ref)
    : Notifier(ref, CallThemePanelState{.word = wordOf(ref.read(panelPresenceProvider))}) {
    // The listener reports later changes; the word read above covers a notifier created in the
    // middle of after-call work.
    ref.listen(panelPresenceProvider, [this](const std::optional<AppPresence>& presence) { presenceChanged(presence); });
}

CallThemePanelNotifier::~CallThemePanelNotifier() { createDialog_.dismiss(); }

void CallThemePanelNotifier::select(std::optional<nimbo::Calltheme> theme) {
    update([&](CallThemePanelState& next) { next.selected = std::move(theme); });
}

void CallThemePanelNotifier::setSearchText(const QString& text) {
    update([&](CallThemePanelState& next) { next.searchText = text; });
}

void CallThemePanelNotifier::setTypedTexts(const QString& name, const QString& comment) {
    update([&](CallThemePanelState& next) {
        next.typedName = name;
        next.typedComment = comment;
    });
}

QCoro::Task<bool> CallThemePanelNotifier::attachSelected() {
    // Keeps this notifier alive across the await, during which its last watcher may go. The theme
    // and the call are also fixed before it, so a new selection or call does not redirect the
    // request.
    const auto self = keepAlive();
    const auto theme = state().selected;
    if (!theme || !theme->id) co_return false;
    const AcdLatestInfo acd = ref().read(lastAcdGroupIdProvider);
    const auto themes = ref().notifier(callThemeProvider(acd.acdGroupId));
    try {
        auto saving = themes->callThemeSave(*theme->id, nimbo::ConnectionIdRequest{.connectionId = acd.sipCallId});
        co_await std::move(saving);
    } catch (...) {
        // The caller words the failure; the REST log has the details.
        co_return false;
    }
    if (mounted()) update([](CallThemePanelState& next) { next.themeSaved = true; });
    co_return true;
}

void CallThemePanelNotifier::createTyped() {
    const auto themes = ref().notifier(callThemeProvider(groupNow()));
    auto creating = themes->callThemeNew(
        nimbo::Calltheme{.name = state().typedName.toStdString(), .comment = state().typedComment.toStdString()});
}

QCoro::Task<> CallThemePanelNotifier::deleteTheme(nimbo::Calltheme theme) {
    const auto self = keepAlive();
    // Unselecting comes before the await, so the theme cannot be attached while its deletion is
    // under way. Two missing ids compare equal, so a selected theme without an id is unselected
    // too, and nothing is sent.
    if (state().selected && state().selected->id == theme.id) select(std::nullopt);
    if (!theme.id) co_return;
    const auto themes = ref().notifier(callThemeProvider(groupNow()));
    auto deleting = themes->callThemeDelete(*theme.id);
    co_await std::move(deleting);
}

std::int64_t CallThemePanelNotifier::groupNow() { return ref().read(lastAcdGroupIdProvider).acdGroupId; }

// After a theme is attached, a repeated "op_aftercall" leaves themeSaved true and the column
// hidden. Another word clears it, so the column stands again at the next "op_aftercall".
void CallThemePanelNotifier::presenceChanged(const std::optional<AppPresence>& presence) {
    const auto word = wordOf(presence);
    if (word == CallThemePanelState::afterCallWord) {
        update([&](CallThemePanelState& next) { next.word = word; });
        return;
    }
    createDialog_.dismiss();
    // One update carries the word and the resets together, so no state pairs the new word with the
    // old selection.
    update([&](CallThemePanelState& next) {
        next.word = word;
        next.selected.reset();
        next.searchText.clear();
        next.themeSaved = false;
    });
}

}  // namespace corvala
