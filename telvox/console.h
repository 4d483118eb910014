#pragma once

#include <functional>
#include <string_view>

namespace telvox {

// The binding's console lines ("checking thread", "dbgr hanging up 3"), from
// the main thread and the SIP worker alike: standard output, or the sink a
// test installs.
void printLine(std::string_view line);
void setConsoleSink(std::function<void(std::string_view line)> sink);

}  // namespace telvox
