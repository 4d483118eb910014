/*
 * Derives the dial pad's first visibility from the window's minimum height; exactly 800 shows it.
 */
#include "app/features/calls/state/dial_field.h"

#include "app/session/instance/app_instance.h"

namespace corvala {

bool dialpadInitiallyVisible(platform::state::Ref&) { return AppInstance::current().minWindowHeight() >= 800; }

}  // namespace corvala
