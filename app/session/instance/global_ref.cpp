/*
 * Holds one unowned scope pointer for the whole process; each set replaces the last, and null
 * clears it.
 */
#include "app/session/instance/global_ref.h"

namespace corvala {
namespace {

platform::state::Scope* current = nullptr;

}  // namespace

platform::state::Scope* globalRef() { return current; }

void setGlobalRef(platform::state::Scope* scope) { current = scope; }

}  // namespace corvala
