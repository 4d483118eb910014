#pragma once

namespace platform::state {
class Scope;
}

namespace corvala {

// The window's state scope as its root view holds it: null until the root
// view is built. The exit sequence reaches the window's state through it.
platform::state::Scope* globalRef();
void setGlobalRef(platform::state::Scope* scope);

}  // namespace corvala
