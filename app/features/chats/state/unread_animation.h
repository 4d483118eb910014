#pragma once

#include <optional>

#include "platform/state/declare.h"

namespace corvala {

// The opacity (0 to 1) of the unread-chat blink while it runs.
inline const auto unreadMessagesAnimationProvider =
    platform::state::cell(std::optional<double>(), {.name = "unreadMessagesAnimationProvider"});

}  // namespace corvala
