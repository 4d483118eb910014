/*
 * Starts a program in a process group of its own, with both output streams going to one file, and
 * sees to its end. The constructor forks and returns without waiting for the program to be ready,
 * so awaitListening is there for peers that listen on a port. waitForExit reaps the child and
 * stores its exit code; stop and awaitListening build on it.
 */
#include "tests/support/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/syscall.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "tests/support/loopback_network.h"
#include "tests/support/peer_files.h"
#include "tests/support/peer_lifetime.h"

namespace test_support {

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const std::string& outputFile)
    : outputFile_(outputFile) {
    // The array borrows the strings' own memory, which lives through the execvp below, and is
    // complete before the fork.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // Read before the fork, since getpid in the child would give the child's own number.
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) throw std::runtime_error("fork failed");
    if (pid_ > 0) setpgid(pid_, pid_);  // as the child does: whichever runs first, the group exists
    if (pid_ == 0) {
        endWithParent(parent);
        const int fd = open(outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd >= 0) {
            dup2(fd, STDOUT_FILENO);
            dup2(fd, STDERR_FILENO);
            close(fd);
        }
        setpgid(0, 0);
        execvp(program.c_str(), argv.data());
        // Reached only when execvp failed. _exit leaves alone the exit handlers and buffered
        // output copied from the parent; 127 is the shell's code for a command not found.
        _exit(127);
    }
}

ChildProcess::~ChildProcess() {
    stop();
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
    // A child can be reaped only once, so later calls answer from the stored code.
    if (exitCode_) return exitCode_;
    // A pidfd becomes readable when the child ends.
    const int fd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (fd >= 0) {
        pollfd watch{fd, POLLIN, 0};
        poll(&watch, 1, static_cast<int>(timeout.count()));
        close(fd);
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return std::nullopt;
    // An end by signal becomes 128 plus its number, as in a shell: SIGKILL (9) gives 137.
    exitCode_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return exitCode_;
}

void ChildProcess::stop() {
    if (pid_ <= 0) return;
    if (!exitCode_) {
        kill(pid_, SIGTERM);
        if (!waitForExit(std::chrono::seconds(3))) {
            // A negative number signals the whole process group, not just the program.
            kill(-pid_, SIGKILL);
            waitForExit(std::chrono::seconds(3));
        }
    }
    // What the peer started (kamailio's workers) shares its process group and
    // must not outlive it: an orphaned worker can spin on its closed pipe,
    // writing its complaint to the log without end.
    kill(-pid_, SIGKILL);
}

void ChildProcess::awaitListening(int port, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!acceptsConnections(port)) {
        // Also the pause between two connection attempts: up to 20 ms, cut short when the program
        // ends.
        if (waitForExit(std::chrono::milliseconds(20))) throw std::runtime_error("the peer did not start:\n" + output());
        if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("the peer did not start in time:\n" + output());
    }
}

std::string ChildProcess::output() const { return fileText(outputFile_); }

}  // namespace test_support
