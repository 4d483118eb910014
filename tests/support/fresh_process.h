#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace test_support {

// Whether `read` throws std::logic_error in a fresh run of this test binary,
// before anything else of the binary ran: for process-wide holders that the
// binary's other tests fill. The child starts the binary anew (gtest's
// "threadsafe" death tests), so nothing of this process carries over.
inline void expectLogicErrorInFreshProcess(const std::function<void()>& read) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            try {
                read();
            } catch (const std::logic_error&) {
                std::_Exit(0);
            }
            std::_Exit(1);
        },
        ::testing::ExitedWithCode(0), "");
}

}  // namespace test_support
