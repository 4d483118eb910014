#pragma once

#include <string>

namespace telvox_core::engine {

// A received request the engine answers itself, with `code`, instead of
// handing it on; `why` says what was wrong with it.
struct Refusal {
    int code;
    std::string why;
};

}  // namespace telvox_core::engine
