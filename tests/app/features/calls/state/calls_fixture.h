#pragma once

// A main window's state on a virtual clock.

#include <gtest/gtest.h>

#include "platform/state/state.h"
#include "platform/virtual_scheduler.h"

namespace corvala {

class CallsTest : public ::testing::Test {
protected:
    platform::VirtualScheduler clock_;
    platform::ScopedScheduler useClock_{clock_};
    platform::state::Scope scope_;
};

}  // namespace corvala
