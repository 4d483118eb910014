/*
 * Gives a ProgramHooks whose three functions are empty, so none is called.
 */
#include "app/shell/startup/program_hooks.h"

namespace corvala {

ProgramHooks programHooks() { return {}; }

}  // namespace corvala
