/*
 * Carries one log entry, its severity, text and time, from logger to output.
 */
#pragma once

#include <chrono>
#include <string>

#include "app/logging/log_level.h"

namespace logging {

struct LogEvent {
    Level level = Level::debug;
    std::string message{};
    std::chrono::system_clock::time_point time{};
};

}  // namespace logging
