#pragma once

#include <functional>
#include <string_view>

namespace nimbo {

enum class LogLevel { debug, info, warning, error };

// Where the REST client writes its log lines. The window's logger takes it
// over at start; until then debug lines are dropped and the others go to
// standard error. Nothing secret is ever handed to it: bodies that
// name a password or token are left out, URL credentials are masked and
// headers are never logged.
class ApiLog {
public:
    using Sink = std::function<void(LogLevel level, std::string_view line)>;
    // Whether the sink writes lines of that level anywhere.
    using Writes = std::function<bool(LogLevel level)>;

    // An empty sink restores the default. Without `writes` the sink is
    // taken to write every level.
    static void setSink(Sink sink, Writes writes = {});

    // Lines whose text costs much to form (a reply body) are formed only
    // when this is true for their level.
    static bool writes(LogLevel level);

    static void debug(std::string_view line) { write(LogLevel::debug, line); }
    static void info(std::string_view line) { write(LogLevel::info, line); }
    static void warning(std::string_view line) { write(LogLevel::warning, line); }
    static void error(std::string_view line) { write(LogLevel::error, line); }

private:
    static void write(LogLevel level, std::string_view line);
};

}  // namespace nimbo
