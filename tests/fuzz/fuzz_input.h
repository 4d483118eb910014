#pragma once
// What the fuzzers share: the input as text or as JSON, and the one outcome
// besides a value that a reader may have, a refusal with one of the
// program's own errors. Any other exception escapes and counts as a find.
// Each fuzzer takes inputs up to its peer's bound (scripts/fuzz).
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/core/error.h"
#include "platform/core/outside_json.h"

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input as the program's one reader of outside JSON hands it over, with
// the peer's bound; none when it refuses it. What it takes is copied and
// dumped, as the readers' callers do.
template <class Json = nlohmann::ordered_json>
std::optional<Json> json(std::string_view input, std::size_t maxBytes) {
    auto parsed = platform::readOutsideJson<Json>(input, maxBytes);
    if (parsed) {
        const Json copy = *parsed;
        copy.dump();
    }
    return parsed;
}

template <class Read>
void readOrRefuse(Read read) {
    try {
        read();
    } catch (const platform::Error&) {
    }
}

}  // namespace fuzz
