#include "nimbo_api/client/api_log.h"

#include <iostream>
#include <utility>

namespace nimbo {

namespace {

ApiLog::Sink& sink() {
    static ApiLog::Sink current;
    return current;
}

}  // namespace

void ApiLog::setSink(Sink next) { sink() = std::move(next); }

void ApiLog::write(LogLevel level, std::string_view line) {
    if (sink()) {
        sink()(level, line);
    } else if (level != LogLevel::debug) {
        std::cerr << line << '\n';
    }
}

}  // namespace nimbo
