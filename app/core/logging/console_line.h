#pragma once

// The app's console lines ("dbgr incoming call from 101", "codec opus -> 1000"):
// what it prints about its own steps. Any thread.

#include <functional>
#include <string>
#include <string_view>

namespace logging {

// On standard output, the window's console, whatever the log level (the
// program's users read these lines there); to the sink a test installed
// instead. Never throws.
void consoleLine(const std::string& line) noexcept;
void setConsoleLineSink(std::function<void(std::string_view line)> sink);

}  // namespace logging
