#include "platform/core/descriptors.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <vector>

namespace platform {
namespace {

// A desktop session starts the program with a soft limit of 1,024 however
// high the hard one is; the program raises it where it starts.
TEST(Descriptors, TheSoftLimitIsRaisedToTheHardOne) {
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &before), 0);
    if (before.rlim_max <= 1024) GTEST_SKIP() << "the hard limit leaves nothing to raise";
    rlimit desktop = before;
    desktop.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &desktop), 0);

    EXPECT_EQ(raiseDescriptorLimit(), static_cast<long>(before.rlim_max));
    rlimit after{};
    ::getrlimit(RLIMIT_NOFILE, &after);
    EXPECT_EQ(after.rlim_cur, before.rlim_max);
    ::setrlimit(RLIMIT_NOFILE, &before);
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
