/*
 * Takes a log event from Logger::log through the filter and the printer to the output, and holds
 * the process-wide pointer behind appLog. The event gets its time before the filter is asked, and
 * a line is formatted only for an event that passes. AppLogInstallation owns the logger and sets
 * and clears the pointer, so it must outlive every use of the reference that appLog returns.
 */
#include "app/core/logging/app_log.h"

#include "app/core/logging/excerpt.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace logging {

namespace {

// ANSI 256-colour foreground numbers; debug keeps the terminal's colour.
std::optional<int> colourOf(Level level) {
    switch (level) {
        case Level::verbose:
            return 244;  // grey
        case Level::info:
            return 12;
        case Level::warning:
            return 208;
        case Level::error:
            return 196;
        case Level::wtf:
            return 199;
        case Level::debug:
            break;
    }
    return std::nullopt;
}

}  // namespace

std::string LinePrinter::label(Level level) {
    switch (level) {
        case Level::verbose:
            return "[V]";
        case Level::debug:
            return "[D]";
        case Level::info:
            return "[I]";
        case Level::warning:
            return "[W]";
        case Level::error:
            return "[E]";
        case Level::wtf:
            return "[WTF]";
    }
    return "[?]";
}

std::string LinePrinter::isoLocalTime(std::chrono::system_clock::time_point time) {
    using namespace std::chrono;
    const auto since = time.time_since_epoch();
    // floor rounds towards the past, so the remainder is not negative even before 1970: -0.25 s
    // gives second -1 and 750000 microseconds.
    const auto wholeSeconds = floor<seconds>(since);
    const auto micros = duration_cast<microseconds>(since - wholeSeconds).count();
    const std::time_t seconds = wholeSeconds.count();
    // localtime_r fills this local struct instead of a shared one, so several threads can format
    // times at once.
    std::tm local{};
    localtime_r(&seconds, &local);
    char text[80];
    // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 print as 2024-03.
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%06lld", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec, static_cast<long long>(micros));
    return text;
}

bool LinePrinter::consoleSupportsColours() {
    const char* term = std::getenv("TERM");
    // A null TERM has to be ruled out before the string_view is built from it.
    return ::isatty(STDOUT_FILENO) == 1 && term && *term && std::string_view(term) != "dumb";
}

std::string LinePrinter::line(const LogEvent& event) const {
    std::string text = label(event.level);
    if (colours_) {
        if (const auto colour = colourOf(event.level)) {
            // The reset after the label keeps the colour off the rest of the line. These sequences
            // are added outside excerpt, which would escape them.
            text = "\x1b[38;5;" + std::to_string(*colour) + "m" + text + "\x1b[0m";
        }
    }
    text += " TIME: ";
    text += isoLocalTime(event.time);
    text += ' ';
    // Messages quote outside text (SIP bodies, server replies): line breaks
    // and other control bytes are escaped, so that one event stays one line
    // and nothing in it reaches a terminal as a command; a message that
    // quotes too much is cut.
    text += excerpt(event.message, longestMessage);
    return text;
}

Logger::Logger(std::shared_ptr<const LogFilter> filter, LinePrinter printer, std::unique_ptr<LogOutput> output)
    : filter_(std::move(filter)), printer_(printer), output_(std::move(output)) {}

void Logger::log(Level level, LogMessage message) noexcept {
    // An exception leaving a noexcept function ends the program, so both handlers swallow it. They
    // report with fprintf because logging the failure could fail the same way.
    try {
        const LogEvent event{level, std::move(message).text(), std::chrono::system_clock::now()};
        if (!filter_->shouldLog(event)) return;
        output_->output({printer_.line(event)});
    } catch (const std::exception& error) {
        std::fprintf(stderr, "log event dropped: %s\n", error.what());
    } catch (...) {
        std::fprintf(stderr, "log event dropped: unknown error\n");
    }
}

namespace {

// Does not own the logger. The release on storing and the acquire on loading make a fully built
// Logger visible to the thread that reads the pointer.
std::atomic<Logger*> installed{nullptr};

}  // namespace

Logger& appLog() {
    Logger* logger = installed.load(std::memory_order_acquire);
    if (!logger) throw std::logic_error("appLog used before the window's logger was set up");
    return *logger;
}

bool hasAppLog() { return installed.load(std::memory_order_acquire) != nullptr; }

AppLogInstallation::AppLogInstallation(std::unique_ptr<Logger> logger) : logger_(std::move(logger)) {
    Logger* expected = nullptr;
    // The exchange succeeds only while the pointer is null, so a second installation leaves the
    // first in place. Its constructor throws, hence its destructor never runs and cannot clear the
    // first one's pointer.
    if (!installed.compare_exchange_strong(expected, logger_.get(), std::memory_order_acq_rel)) {
        throw std::logic_error("the window already has a logger");
    }
}

// Members are destroyed after this body, so the pointer is already null when the logger goes.
AppLogInstallation::~AppLogInstallation() { installed.store(nullptr, std::memory_order_release); }

}  // namespace logging
