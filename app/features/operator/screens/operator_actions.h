#pragma once

#include <QPoint>
#include <optional>
#include <string>

#include "app/features/operator/screens/operator_state_look.h"
#include "platform/state/scope.h"

class QWidget;

namespace corvala {

// Asks the hub for a copy of `presence` with the word `word`, without a time
// limit; with no presence nothing changes.
void changeState(platform::state::Scope& scope, const std::optional<AppPresence>& presence, const std::string& word);

// What a panel button does, on the presence and the distribution call as
// they are at the press. A call operation the core refuses (the call is gone)
// is logged and stops the action.
void runOperatorAction(platform::state::Scope& scope, OperatorAction action);

// The panel's menu over `strip` at the screen point, through the strip's
// ContextMenuHost: recording, and transfer mode while no transfer runs.
// Only a distribution call in conversation has one. Returns whether a menu
// opened.
bool openOperatorMenu(QWidget& strip, platform::state::Scope& scope, QPoint globalPos);

}  // namespace corvala
