#pragma once

#include <functional>
#include <string_view>

namespace platform {

// The program's console lines ("checking thread", "dbgr incoming call from
// 101"), from any thread, whatever the log level: standard output, or the
// sink a test installs. Control bytes are escaped (printableText), so a line
// is one line and carries no terminal command.
void printLine(std::string_view line);
void setConsoleSink(std::function<void(std::string_view line)> sink);

}  // namespace platform
