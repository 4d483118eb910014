#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/enum_table.h"

// The window logger: levels, events, the filter and output it is made of, the
// one-line format, and appLog, the one way the app logs.

namespace logging {

// Levels of a log event, least severe first. The app itself logs at debug,
// info and error; the others arrive from forwarded records.
enum class Level { verbose, debug, info, warning, error, wtf };

inline constexpr auto levelTable = [] {
    using enum Level;
    return platform::makeEnumTable<Level, std::string_view>("Level", {
        {verbose, "verbose", "verbose"},
        {debug, "debug", "debug"},
        {info, "info", "info"},
        {warning, "warning", "warning"},
        {error, "error", "error"},
        {wtf, "wtf", "wtf"},
    });
}();

constexpr const auto& enumTableOf(Level) { return levelTable; }

struct LogEvent {
    Level level = Level::debug;
    std::string message{};
    std::chrono::system_clock::time_point time{};
};

// What is logged: a text as it is, a list or any other JSON value as its
// JSON text.
class LogMessage {
public:
    LogMessage(std::string text) : text_(std::move(text)) {}
    LogMessage(std::string_view text) : text_(text) {}
    LogMessage(const char* text) : text_(text) {}
    LogMessage(const std::vector<std::string>& items) : text_(nlohmann::ordered_json(items).dump()) {}
    LogMessage(const nlohmann::ordered_json& value)
        : text_(value.is_string() ? value.get<std::string>() : value.dump()) {}

    const std::string& text() const& { return text_; }
    std::string text() && { return std::move(text_); }

private:
    std::string text_;
};

// Decides whether an event is written at all. Called on whatever thread logs.
class LogFilter {
public:
    virtual ~LogFilter() = default;
    virtual bool shouldLog(const LogEvent& event) const = 0;
};

// Where the printed lines of one event go. Called on whatever thread logs.
class LogOutput {
public:
    virtual ~LogOutput() = default;
    // Throws when the lines cannot be written.
    virtual void output(const std::vector<std::string>& lines) = 0;
};

// Formats an event as one line: label, " TIME: ", the local time in ISO 8601
// without a zone, and the message, as in
//   [E] TIME: 2024-03-01T09:15:02.123456 lang set to en
// With colours the label is wrapped in an ANSI 256-colour sequence.
// The message's control bytes are escaped (platform::printableText) and a
// message longer than `longestMessage` bytes is cut as an excerpt: a line
// that quotes a whole peer's text by mistake still stays a line.
class LinePrinter {
public:
    static constexpr std::size_t longestMessage = 16 * 1024;

    explicit LinePrinter(bool colours) : colours_(colours) {}

    std::string line(const LogEvent& event) const;

    static std::string label(Level level);
    // Local time, microseconds, no zone: 2024-03-01T09:15:02.123456.
    static std::string isoLocalTime(std::chrono::system_clock::time_point time);
    // Whether standard output is a terminal that understands ANSI sequences.
    static bool consoleSupportsColours();

private:
    bool colours_;
};

// A window's logger: filter, one-line printer, output. Safe to call from any
// thread as long as its filter and output are (the window's are).
class Logger {
public:
    Logger(std::shared_ptr<const LogFilter> filter, LinePrinter printer, std::unique_ptr<LogOutput> output);

    // Never throws: an output that fails is reported on standard error and
    // the event is dropped.
    void log(Level level, LogMessage message) noexcept;

    void verbose(LogMessage message) noexcept { log(Level::verbose, std::move(message)); }
    void debug(LogMessage message) noexcept { log(Level::debug, std::move(message)); }
    void info(LogMessage message) noexcept { log(Level::info, std::move(message)); }
    void warning(LogMessage message) noexcept { log(Level::warning, std::move(message)); }
    void error(LogMessage message) noexcept { log(Level::error, std::move(message)); }
    void wtf(LogMessage message) noexcept { log(Level::wtf, std::move(message)); }

private:
    std::shared_ptr<const LogFilter> filter_;
    LinePrinter printer_;
    std::unique_ptr<LogOutput> output_;
};

// The window's logger, the one way the app logs. It exists from the window's
// start (initLogger) on; using it before fails with std::logic_error.
Logger& appLog();
bool hasAppLog();

// Makes a logger the window's appLog for as long as this object lives.
// Only one at a time; install it before other threads may log and end it
// after they stopped.
class AppLogInstallation {
public:
    explicit AppLogInstallation(std::unique_ptr<Logger> logger);
    ~AppLogInstallation();
    AppLogInstallation(const AppLogInstallation&) = delete;
    AppLogInstallation& operator=(const AppLogInstallation&) = delete;

    Logger& logger() { return *logger_; }

private:
    std::unique_ptr<Logger> logger_;
};

}  // namespace logging
