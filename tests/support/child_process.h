#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

// A peer program started by a test: its output goes to a file, it is stopped
// (SIGTERM, then SIGKILL) when the object dies.
class ChildProcess {
public:
    ChildProcess(const std::string& program, const std::vector<std::string>& arguments, const std::string& outputFile);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return pid_; }
    // The exit code once the program ended within `timeout`; nothing otherwise.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    void stop();
    // Waits until the program accepts TCP connections on 127.0.0.1 at `port`;
    // throws, with its output, when it ends or is not ready within `limit`.
    void awaitListening(int port, std::chrono::milliseconds limit);
    const std::string& outputFile() const { return outputFile_; }
    std::string output() const;

private:
    pid_t pid_ = -1;
    std::optional<int> exitCode_;
    std::string outputFile_;
};

}  // namespace test_support
