#pragma once

// Reads the fields of one of the app's own records from its JSON object. The
// records are strict: a required key that is missing, a value of the wrong
// JSON type (3.0 for an integer included) or an unknown enumeration name fails
// the whole record with RecordJsonError. Only the fields a record documents as
// optional or defaulted accept a missing key or null. Included by the records'
// sources only, to keep nlohmann's header out of the records' users.

#include <concepts>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/models/record_json_error.h"
#include "platform/enum_table.h"

namespace corvala {

using Json = nlohmann::ordered_json;

template <typename T>
Json nullable(const std::optional<T>& value) {
    return value ? Json(*value) : Json(nullptr);
}

template <typename Record>
Json nullableRecord(const std::optional<Record>& record) {
    return record ? record->toJson() : Json(nullptr);
}

template <typename E>
Json enumJson(E value) {
    return Json(platform::enumName(value));
}

class JsonFields {
public:
    // Throws RecordJsonError unless `json` is an object.
    JsonFields(const Json& json, std::string_view record);

    template <std::integral T = std::int64_t>
    T integer(std::string_view key) const {
        return integerValue<T>(key, required(key));
    }
    template <std::integral T = std::int64_t>
    std::optional<T> optionalInteger(std::string_view key) const {
        const Json* value = find(key);
        if (!value) return std::nullopt;
        return integerValue<T>(key, *value);
    }

    std::string text(std::string_view key) const;
    std::optional<std::string> optionalText(std::string_view key) const;
    bool flag(std::string_view key) const;
    bool flagOr(std::string_view key, bool fallback) const;

    // The value's own name, as in "pjsipInvStateConfirmed".
    template <typename E>
    E enumeration(std::string_view key) const {
        const Json& value = required(key);
        if (value.is_string()) {
            if (const auto found = enumTableOf(E{}).fromName(value.get_ref<const std::string&>())) {
                return *found;
            }
        }
        fail(key, "must be a " + std::string(enumTableOf(E{}).enumName()) + " name");
    }

    template <typename Record>
    Record record(std::string_view key) const {
        const Json& value = required(key);
        if (!value.is_object()) fail(key, "must be an object");
        return nested<Record>(std::string(key), value);
    }

    // A missing key or null is the empty list.
    template <typename Record>
    std::vector<Record> records(std::string_view key) const {
        std::vector<Record> out;
        const Json* value = find(key);
        if (!value) return out;
        if (!value->is_array()) fail(key, "must be an array");
        out.reserve(value->size());
        for (std::size_t i = 0; i < value->size(); ++i) {
            out.push_back(nested<Record>(std::string(key) + '[' + std::to_string(i) + ']', (*value)[i]));
        }
        return out;
    }

private:
    const Json* find(std::string_view key) const;  // nullptr for missing and null alike
    const Json& required(std::string_view key) const;
    [[noreturn]] void fail(std::string_view key, std::string problem) const;

    template <std::integral T>
    T integerValue(std::string_view key, const Json& value) const {
        if (!value.is_number_integer()) fail(key, "must be an integer");
        if (value.is_number_unsigned()) {
            const auto number = value.get<std::uint64_t>();
            if (std::in_range<T>(number)) return static_cast<T>(number);
        } else {
            const auto number = value.get<std::int64_t>();
            if (std::in_range<T>(number)) return static_cast<T>(number);
        }
        fail(key, "is out of range");
    }

    template <typename Record>
    Record nested(const std::string& key, const Json& value) const {
        try {
            return Record::fromJson(value);
        } catch (const RecordJsonError& error) {
            throw RecordJsonError(std::string(record_), error.key().empty() ? key : key + '.' + error.key(),
                                  error.problem());
        }
    }

    const Json& json_;
    std::string_view record_;
};

}  // namespace corvala
