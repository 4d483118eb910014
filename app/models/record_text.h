#pragma once

// The log text form of every record: "Name(field: value, ...)". Values print
// as the records' readers expect to see them in logs: texts as they are,
// absent values as "null", enumerations as "Enum.value", nested records by
// their own text form and lists as "[a, b]". Header-only so that each record
// spells out only its field list.

#include <concepts>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/enum_table.h"

namespace corvala {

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
