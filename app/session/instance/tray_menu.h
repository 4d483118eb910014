#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "app/core/l10n/corvala_localizations.h"
#include "app/core/models/session_records.h"

namespace corvala {

// What a click on a tray menu entry does.
enum class TrayAction { none, toggleDnd, showWindow, minimizeWindow, exit };

struct TrayEntry {
    enum class Kind { label, checkBox, separator };

    Kind kind = Kind::label;
    QString text{};
    bool enabled = true;
    bool checked = false;
    QString icon{};  // a resource path, or empty
    TrayAction action = TrayAction::none;

    friend bool operator==(const TrayEntry&, const TrayEntry&) = default;
};

// The tray's tooltip and context menu for the current state.
struct TrayMenu {
    QString tooltip;
    std::vector<TrayEntry> entries;

    friend bool operator==(const TrayMenu&, const TrayMenu&) = default;
};

// A signed-in user who is not an operator sees their name and the
// do-not-disturb box first. The show entry is for a window that is
// minimised or hidden (showWindowEntry true), the hide entry minimises it.
TrayMenu trayMenuFor(const l10n::CorvalaLocalizations& texts, const std::optional<AuthorizationData>& authData,
                     bool dnd, bool showWindowEntry);

}  // namespace corvala
