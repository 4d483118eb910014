// A peer outlives no test: killed or crashed, the test's process takes the
// peers it started with it.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/child_process.h"

namespace {

// True once the process (a running one, open as `fd`) ends within the limit.
bool endsWithin(int fd, int limitMs) {
    pollfd watch{fd, POLLIN, 0};
    return poll(&watch, 1, limitMs) == 1;
}

TEST(PeerLifetime, APeerEndsWhenTheTestProcessThatStartedItIsKilled) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t test = fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
        // Stands for a test process that a time-out kills with its peer running.
        test_support::ChildProcess peer("sleep", {"600"}, "/dev/null");
        const pid_t pid = peer.pid();
        (void)!write(pipeFds[1], &pid, sizeof pid);
        pause();
        _exit(0);
    }
    pid_t peer = 0;
    ASSERT_EQ(read(pipeFds[0], &peer, sizeof peer), static_cast<ssize_t>(sizeof peer));
    close(pipeFds[0]);
    close(pipeFds[1]);
    const int peerFd = static_cast<int>(syscall(SYS_pidfd_open, peer, 0));
    ASSERT_GE(peerFd, 0) << "the peer did not start";
    kill(test, SIGKILL);
    waitpid(test, nullptr, 0);
    EXPECT_TRUE(endsWithin(peerFd, 10000)) << "the peer " << peer << " outlived its test";
    close(peerFd);
    kill(peer, SIGKILL);
}

}  // namespace
