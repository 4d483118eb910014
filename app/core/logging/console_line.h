#pragma once

// The app's console lines ("dbgr incoming call from 101", "codec opus -> 1000"):
// what it prints about its own steps. Any thread.

#include <functional>
#include <string>
#include <string_view>

namespace logging {

// At debug level in the window's log; on standard output while the window
// has no logger yet (a process that never sets one up, such as a tool or a
// test of one part); to the sink a test installed instead. Never throws.
void consoleLine(const std::string& line) noexcept;
void setConsoleLineSink(std::function<void(std::string_view line)> sink);

}  // namespace logging
