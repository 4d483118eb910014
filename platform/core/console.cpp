/*
 * Writes each escaped line to one destination, the installed sink or else standard output, under a
 * mutex that also guards replacing the sink.
 */
#include "platform/core/console.h"

#include <cstdio>
#include <mutex>

#include "platform/core/printable_text.h"

namespace platform {
namespace {

std::mutex consoleMutex;

std::function<void(std::string_view)>& consoleSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

}  // namespace

void printLine(std::string_view line) {
    // Console lines name callers, contacts and buddies as their peers wrote them.
    const std::string printable = printableText(line);
    const std::lock_guard lock(consoleMutex);
    if (consoleSink()) {
        // Runs under the lock, which is not recursive: a sink must not call printLine() or
        // setConsoleSink().
        consoleSink()(printable);
        return;
    }
    std::fwrite(printable.data(), 1, printable.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setConsoleSink(std::function<void(std::string_view line)> sink) {
    const std::lock_guard lock(consoleMutex);
    consoleSink() = std::move(sink);
}

}  // namespace platform
