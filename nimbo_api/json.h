#pragma once

#include <cstddef>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/json.h"

namespace nimbo {

// The PBX's JSON keeps its key order and tells 3 from 3.0; ordered_json does both.
using platform::Json;

// A number written without fraction or exponent that fits a signed 64-bit
// integer: 3.0 and 1e2 are not integers.
bool isInteger(const Json& value);

// Deep equality of values held as "any value": objects compare by their key sets
// and values whatever the key order, arrays element by element, numbers by
// value whatever kind holds them.
bool sameJson(const Json& a, const Json& b);
// A hash that agrees with sameJson: equal values hash alike (3 and 3.0 too).
std::size_t hashJson(const Json& value);

// The text form of a record: its compact JSON, with the values under the given
// keys (tokens, passwords) replaced by "***" so that it can go into a log.
std::string textForm(const Json& json, std::initializer_list<std::string_view> secretKeys = {});

template <class T>
Json nullable(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

template <class Record>
Json nullableRecord(const std::optional<Record>& record) {
    return record ? record->toJson() : Json(nullptr);
}

template <class Record>
Json recordArray(const std::vector<Record>& records) {
    Json array = Json::array();
    for (const Record& record : records) {
        array.push_back(record.toJson());
    }
    return array;
}

}  // namespace nimbo
