#pragma once

#include "platform/state/scope.h"

class QKeyEvent;
class QWidget;

namespace corvala {

// The dial area's own reading of a key press, before the page's call keys:
// Return dials the typed number and is consumed, or, with nothing typed,
// shows the info alert and passes on; Escape empties the number and passes
// on. While an incoming call rings, every key passes untouched, as do
// auto-repeats and every other key (the keypad's Enter too). Returns whether
// the key was consumed; alerts open over `context`.
bool dialAreaKeyPressed(platform::state::Scope& scope, QWidget& context, const QKeyEvent& event);

}  // namespace corvala
