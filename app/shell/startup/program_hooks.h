#pragma once

// What the build for tests of the whole program adds to its windows, which
// those tests cannot reach otherwise (test_hooks.cpp: scripted input, a
// settings probe, a first-frame report). The shipped program has none of it:
// each executable links exactly one definition of programHooks.

#include <functional>

#include "app/session/instance/window_type.h"

class QWidget;

namespace platform::state {
class Scope;
}

namespace corvala {

struct ProgramHooks {
    // The main window's widget, before it is first painted.
    std::function<void(QWidget& window)> mainWindowMade;
    // The main window's scope, once the hub follows the sign-in.
    std::function<void(platform::state::Scope& scope)> mainScopeReady;
    // A window of this kind shows its first page.
    std::function<void(WindowType windowType)> pageShown;
};

// The executable's hooks: none in the shipped program (no_program_hooks.cpp),
// the ones its environment asks for in the build for tests.
ProgramHooks programHooks();

}  // namespace corvala
