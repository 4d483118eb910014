#pragma once

#include <functional>
#include <string_view>

namespace corvala {

enum class LogLevel { info, error };

// Where a component's log lines go; the main window points it at its log.
using LogSink = std::function<void(LogLevel level, std::string_view line)>;

}  // namespace corvala
