#include "nimbo_api/json.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "platform/core/hash_combine.h"

namespace nimbo {

bool isInteger(const Json& value) {
    if (value.is_number_unsigned()) {
        return value.get<std::uint64_t>() <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
    }
    return value.is_number_integer();
}

namespace {

bool negative(const Json& number) {
    return number.is_number_integer() && !number.is_number_unsigned() && number.get<std::int64_t>() < 0;
}

// Numbers compare by value whatever kind holds them (3 and 3.0 alike, as
// hashJson hashes them). nlohmann's own == turns an unsigned number into a
// signed one first, which makes 18446744073709551615 equal to -1; between
// numbers of one sign that cast is exact.
bool sameNumber(const Json& a, const Json& b) {
    if (!a.is_number_float() && !b.is_number_float() && negative(a) != negative(b)) return false;
    return a == b;
}

}  // namespace

bool sameJson(const Json& a, const Json& b) {
    if (a.is_object() && b.is_object()) {
        if (a.size() != b.size()) {
            return false;
        }
        for (const auto& [key, value] : a.items()) {
            const auto other = b.find(key);
            if (other == b.end() || !sameJson(value, *other)) {
                return false;
            }
        }
        return true;
    }
    if (a.is_array() && b.is_array()) {
        return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                          [](const Json& x, const Json& y) { return sameJson(x, y); });
    }
    if (a.is_number() && b.is_number()) return sameNumber(a, b);
    return a == b;
}

std::size_t hashJson(const Json& value) {
    switch (value.type()) {
        case Json::value_t::object: {
            // A sum, so that the key order does not count.
            std::size_t members = 0;
            for (const auto& [key, member] : value.items()) {
                members += platform::hashCombine(key, hashJson(member));
            }
            return platform::hashCombine(value.size(), members);
        }
        case Json::value_t::array: {
            std::size_t seed = value.size();
            for (const Json& element : value) platform::mixHash(seed, hashJson(element));
            return seed;
        }
        case Json::value_t::string: return std::hash<std::string>{}(value.get_ref<const std::string&>());
        case Json::value_t::boolean: return std::hash<bool>{}(value.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned:
        case Json::value_t::number_float:
            // Numbers of either kind compare by value.
            return std::hash<double>{}(value.get<double>());
        default: return 0;
    }
}

std::string textForm(const Json& json, std::initializer_list<std::string_view> secretKeys) {
    Json shown = json;
    for (std::string_view key : secretKeys) {
        const auto it = shown.find(key);
        if (it != shown.end() && !it->is_null()) {
            *it = "***";
        }
    }
    // Texts built by the app may hold bytes that are not UTF-8; a text form never fails.
    return shown.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace nimbo
