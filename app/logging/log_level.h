#pragma once

#include <string_view>

#include "platform/enum_table.h"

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

}  // namespace logging
