#pragma once

// Moving a virtual clock through a reply that trickles: a byte now and then
// keeps the transport's inactivity timer from firing, so that only the
// request's own deadline can end it.

#include <algorithm>
#include <chrono>
#include <functional>

#include "platform/virtual_scheduler.h"
#include "tests/support/event_loop.h"

namespace test_support {

// Advances the clock by `total` in steps shorter than the inactivity time.
// Before each step, and once more at the end, it waits until a timer was
// armed again, which the transport does for every byte that arrives. False
// when `ended` holds first or no byte came within the safety time-out.
inline bool advanceThroughTrickle(platform::VirtualScheduler& clock, platform::Duration total,
                                  const std::function<bool()>& ended) {
    constexpr platform::Duration kStep = std::chrono::seconds(14);
    const auto byteArrived = [&] {
        const auto armed = clock.armedCount();
        return waitUntil([&] { return clock.armedCount() > armed || ended(); }) && !ended();
    };
    for (platform::Duration left = total; left > platform::Duration::zero();) {
        if (!byteArrived()) return false;
        const platform::Duration step = std::min(left, kStep);
        clock.advance(step);
        left -= step;
    }
    return byteArrived();
}

}  // namespace test_support
