#pragma once

#include <functional>

namespace platform {

// Runs an action later on the GUI thread, from its event loop and inside the
// error guard; actions posted from one thread run in the order of posting.
// Callable from any thread while the application object exists.
void postToGuiThread(std::function<void()> action);

}  // namespace platform
