#include "platform/core/descriptors.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

#include "tests/support/desktop_descriptor_limit.h"

namespace platform {
namespace {

// A desktop session starts the program with a soft limit of 1,024 however
// high the hard one is; the program raises it where it starts.
TEST(Descriptors, TheSoftLimitIsRaisedToTheHardOne) {
    const test_support::DesktopDescriptorLimit desktop;
    if (desktop.hardLimit() <= desktop.kSoftLimit) GTEST_SKIP() << "the hard limit leaves nothing to raise";
    EXPECT_EQ(raiseDescriptorLimit(), static_cast<long>(desktop.hardLimit()));
    rlimit after{};
    ::getrlimit(RLIMIT_NOFILE, &after);
    EXPECT_EQ(after.rlim_cur, desktop.hardLimit());
}

TEST(Descriptors, WhatIsLeftCountsEveryOpenDescriptor) {
    const long before = descriptorsLeft();
    std::vector<int> pipes(20);
    for (std::size_t i = 0; i < pipes.size(); i += 2) ASSERT_EQ(::pipe(&pipes[i]), 0);
    EXPECT_EQ(descriptorsLeft(), before - static_cast<long>(pipes.size()));
    for (int fd : pipes) ::close(fd);
    EXPECT_EQ(descriptorsLeft(), before);
}

}  // namespace
}  // namespace platform
