/*
 * Hands a line to the installed sink, or prints it on standard output when there is none.
 */
#include "app/core/logging/console_line.h"

#include <cstdio>
#include <mutex>

namespace logging {
namespace {

std::mutex sinkMutex;

std::function<void(std::string_view)>& consoleLineSink() {
    static std::function<void(std::string_view)> sink;
    return sink;
}

}  // namespace

void consoleLine(const std::string& line) noexcept {
    try {
        const std::lock_guard lock(sinkMutex);
        if (consoleLineSink()) {
            // The sink runs with sinkMutex held, so it must not call consoleLine or
            // setConsoleLineSink itself.
            consoleLineSink()(line);
            return;
        }
    } catch (...) {
        // A line whose sink throws is dropped, not printed instead.
        return;
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

void setConsoleLineSink(std::function<void(std::string_view line)> sink) {
    const std::lock_guard lock(sinkMutex);
    consoleLineSink() = std::move(sink);
}

}  // namespace logging
