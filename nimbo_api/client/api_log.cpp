/*
 * Keeps one process-wide sink and its level filter in function-local statics, built on first use.
 * write() asks only the sink, so callers consult writes() themselves before forming costly text.
 */
#include "nimbo_api/client/api_log.h"

#include <iostream>
#include <utility>

namespace nimbo {

namespace {

ApiLog::Sink& sink() {
    static ApiLog::Sink current;
    return current;
}

ApiLog::Writes& sinkWrites() {
    static ApiLog::Writes current;
    return current;
}

}  // namespace

void ApiLog::setSink(Sink next, Writes writes) {
    sink() = std::move(next);
    sinkWrites() = std::move(writes);
}

bool ApiLog::writes(LogLevel level) {
    if (!sink()) return level != LogLevel::debug;
    // A sink set without a filter counts as writing each level.
    return !sinkWrites() || sinkWrites()(level);
}

void ApiLog::write(LogLevel level, std::string_view line) {
    if (sink()) {
        sink()(level, line);
    } else if (level != LogLevel::debug) {
        std::cerr << line << '\n';
    }
}

}  // namespace nimbo
