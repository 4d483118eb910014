#include "platform/core/console.h"

#include <cstdio>
#include <mutex>

namespace platform {
namespace {

std::mutex consoleMutex;

std::function<void(std::string_view)>& consoleSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

}  // namespace

void printLine(std::string_view line) {
    const std::lock_guard lock(consoleMutex);
    if (consoleSink()) {
        consoleSink()(line);
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setConsoleSink(std::function<void(std::string_view line)> sink) {
    const std::lock_guard lock(consoleMutex);
    consoleSink() = std::move(sink);
}

}  // namespace platform
