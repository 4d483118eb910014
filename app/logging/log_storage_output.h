#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/logging/log_output.h"

namespace logging {

// The window's log file, "<name>.log" in the logs folder, and the console.
// The file is opened once for appending (created readable by the user only)
// and never truncated. Each event is one write() of its lines, so windows
// that append to the same file never split each other's lines.
class LogStorageOutput final : public LogOutput {
public:
    // A file that cannot be opened is reported on standard error and the
    // window goes on logging to the console only.
    LogStorageOutput(const std::filesystem::path& logsFolder, std::string_view name, int consoleFd = STDOUT_FILENO);
    ~LogStorageOutput() override;
    LogStorageOutput(const LogStorageOutput&) = delete;
    LogStorageOutput& operator=(const LogStorageOutput&) = delete;

    // Writes the lines joined by "\n" and a final "\n" to the file, and
    // joined by "|" to the console.
    void output(const std::vector<std::string>& lines) override;

    const std::filesystem::path& path() const { return path_; }
    bool isOpen() const { return fd_ >= 0; }

private:
    std::filesystem::path path_;
    int fd_ = -1;
    int consoleFd_;
};

}  // namespace logging
