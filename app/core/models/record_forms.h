#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/core/models/shared_records.h"
#include "platform/core/enum_table.h"
#include "platform/core/error.h"
#include "platform/core/json.h"

// The forms of the app's own records: JSON with strict readers, the log text
// form and the hash. Included by the records' sources, to keep nlohmann's
// header out of the records' users.

namespace corvala {

// A JSON form that a record reader refuses. The message names the record and
// the key path ("contact.numbers[2]") and what was wrong, never the value
// read: a session's JSON holds tokens.
class RecordJsonError : public platform::Error {
public:
    RecordJsonError(std::string record, std::string key, std::string problem);

    const std::string& record() const { return record_; }
    const std::string& key() const { return key_; }
    const std::string& problem() const { return problem_; }

private:
    std::string record_;
    std::string key_;
    std::string problem_;
};

using platform::Json;

// An empty object with room for keys, so that filling it does not regrow it.
inline Json objectWithRoom(std::size_t keys) {
    Json json = Json::object();
    json.get_ref<Json::object_t&>().reserve(keys);
    return json;
}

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

// Reads the fields of one of the app's own records from its JSON object. The
// records are strict: a required key that is missing, a value of the wrong
// JSON type (3.0 for an integer included) or an unknown enumeration name fails
// the whole record with RecordJsonError. Only the fields a record documents as
// optional or defaulted accept a missing key or null.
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
        std::size_t index = 0;
        try {
            for (const Json& item : *value) {
                out.push_back(Record::fromJson(item));
                ++index;
            }
        } catch (const RecordJsonError& error) {
            rethrowNested(std::string(key) + '[' + std::to_string(index) + ']', error);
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
            rethrowNested(key, error);
        }
    }
    // The error of a nested record, named from this record down.
    [[noreturn]] void rethrowNested(const std::string& key, const RecordJsonError& error) const {
        throw RecordJsonError(std::string(record_), error.key().empty() ? key : key + '.' + error.key(),
                              error.problem());
    }

    const Json& json_;
    std::string_view record_;
};

// The log text form of every record: "Name(field: value, ...)". Values print
// as the records' readers expect to see them in logs: texts as they are,
// absent values as "null", enumerations as "Enum.value", nested records by
// their own text form and lists as "[a, b]". Header-only so that each record
// spells out only its field list.
template <typename T>
std::string toText(const T& value);

namespace detail {

template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <typename T>
struct IsVector : std::false_type {};
template <typename T>
struct IsVector<std::vector<T>> : std::true_type {};
template <typename T>
struct IsVector<SharedRecords<T>> : std::true_type {};

// Every enumeration declares its table beside itself as enumTableOf(E).
template <typename T>
concept HasEnumTable = std::is_enum_v<T> && requires(T value) { enumTableOf(value); };

template <typename T>
concept HasToString = requires(const T& value) {
    { value.toString() } -> std::convertible_to<std::string>;
};

}  // namespace detail

template <typename T>
std::string toText(const T& value) {
    if constexpr (std::is_same_v<T, bool>) {
        return value ? "true" : "false";
    } else if constexpr (std::is_integral_v<T>) {
        return std::to_string(value);
    } else if constexpr (std::is_convertible_v<const T&, std::string_view>) {
        return std::string(std::string_view(value));
    } else if constexpr (detail::HasEnumTable<T>) {
        return platform::enumText(value);
    } else if constexpr (detail::HasToString<T>) {
        return value.toString();
    } else if constexpr (detail::IsOptional<T>::value) {
        return value ? toText(*value) : std::string("null");
    } else if constexpr (detail::IsVector<T>::value) {
        std::string text = "[";
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (i > 0) text += ", ";
            text += toText(value[i]);
        }
        return text + "]";
    } else {
        static_assert(sizeof(T) == 0, "no text form for this type");
    }
}

class RecordText {
public:
    explicit RecordText(std::string_view recordName) : text_(recordName) { text_ += '('; }

    template <typename T>
    RecordText& field(std::string_view name, const T& value) {
        return add(name, toText(value));
    }

    // A token or password: whether it is there, never what it is.
    RecordText& secret(std::string_view name, const std::optional<std::string>& value) {
        return add(name, value ? "***" : "null");
    }

    std::string str() const { return text_ + ')'; }

private:
    RecordText& add(std::string_view name, std::string_view value) {
        if (!first_) text_ += ", ";
        first_ = false;
        text_ += name;
        text_ += ": ";
        text_ += value;
        return *this;
    }

    std::string text_;
    bool first_ = true;
};

}  // namespace corvala
