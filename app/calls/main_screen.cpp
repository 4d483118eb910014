/*
 * Decides whether the dial pad starts visible, from the window's minimum height.
 */
#include "app/calls/main_screen.h"

#include "app/instance/app_instance.h"

namespace corvala {

bool dialpadInitiallyVisible(platform::state::Ref&) { return AppInstance::current().minWindowHeight() >= 800; }

}  // namespace corvala
