#pragma once
// What the fuzzers share: the input as text or as JSON, and the one outcome
// besides a value that a reader may have, a refusal with one of the
// program's own errors. Any other exception escapes and counts as a find.
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>

#include "platform/core/error.h"

namespace fuzz {

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input as the JSON the transport hands over; none when it is not JSON,
// which the transport refuses before any reader sees it.
template <class Json = nlohmann::ordered_json>
std::optional<Json> json(std::string_view input) {
    auto parsed = Json::parse(input, nullptr, false);
    if (parsed.is_discarded()) return std::nullopt;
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
