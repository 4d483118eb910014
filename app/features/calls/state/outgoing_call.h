#pragma once

#include <optional>
#include <vector>

#include "app/core/models/call_records.h"
#include "platform/scheduler.h"
#include "platform/state/declare.h"

namespace corvala {

// Whom the next outgoing call is with. Every dialler sets it just before it
// places the call, and the call rules bind it to the next new outgoing call;
// nothing clears it. Every assignment notifies, also of details equal to the
// last ones: the app-state hub records each dialling in
// lastCallDetailsProvider.
inline const auto outgoingCallDetailsProvider = platform::state::cell(
    std::optional<CallDetails>(), {.notify = platform::state::Notify::always, .name = "outgoingCallDetailsProvider"});

// One dialling: when it happened and whom it was for.
struct DialledCall {
    platform::WallClock::time_point at;
    CallDetails details;

    friend bool operator==(const DialledCall&, const DialledCall&) = default;
};

// The last dialled calls, oldest first; the hub keeps at most 10.
inline const auto lastCallDetailsProvider =
    platform::state::cell(std::vector<DialledCall>(), {.name = "lastCallDetailsProvider"});

}  // namespace corvala
