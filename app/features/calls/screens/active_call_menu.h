#pragma once

#include <QPoint>

#include "app/core/models/call_records.h"
#include "platform/state/scope.h"

class QWidget;

namespace corvala {

// Opens the menu of an active call's row at the point of the screen through
// the row's ContextMenuHost: recording, transfer mode, hold and microphone,
// each named by the state of `call`. Only a call in conversation has one;
// for any other nothing opens. Returns whether a menu opened.
bool openActiveCallMenu(QWidget& row, platform::state::Scope& scope, const CallState& call,
                        QPoint globalPos);

}  // namespace corvala
