#pragma once

// A peer a test starts (a registrar, an X server, a bus) ends with the
// test's process, also when that process is killed (a time-out) or crashes
// before the peer's owner could stop it: the kernel sends the peer SIGTERM
// when the thread that started it ends. A peer left behind keeps its ports
// and may write its log without end (a registrar retrying a dead engine
// filled the disk so).

#include <sys/prctl.h>
#include <unistd.h>

#include <csignal>

namespace test_support {

// Called in the child between fork and exec; `parent` is the forking process.
inline void endWithParent(pid_t parent) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);  // the parent ended before the line above
}

// For a peer started as a QProcess: call before start(). (A template, so
// that the Qt-free peers' library can include this header.)
template <class Process>
void endWithThisProcess(Process& peer) {
    peer.setChildProcessModifier([parent = getpid()] { endWithParent(parent); });
}

}  // namespace test_support
