#pragma once

// Header-only and free of Qt, so that every library (also those built in the
// sanitizer tree) can describe its enumerations the same way.

#include <array>
#include <concepts>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/core/ascii_text.h"

namespace platform {

// One value of an enumeration: the value itself, its wire form (a text or a
// number; none for values that never travel) and its name in code.
template <class E, class W>
struct EnumEntry {
    E value;
    std::optional<W> wire;
    std::string_view name;
};

// The fixed table of an enumeration, listed in declaration order. Each
// enumeration also declares `constexpr const auto& enumTableOf(E)` beside
// itself, so generic code finds its table by argument-dependent lookup. Converts a
// value to its wire form, name and text form ("Enum.value") and back.
template <class E, class W, std::size_t N>
class EnumTable {
public:
    using Entry = EnumEntry<E, W>;

    constexpr EnumTable(std::string_view enumName, const Entry (&entries)[N]) : enumName_(enumName) {
        for (std::size_t i = 0; i < N; ++i) entries_[i] = entries[i];
    }

    constexpr std::string_view enumName() const { return enumName_; }
    constexpr const std::array<Entry, N>& entries() const { return entries_; }

    constexpr const Entry& entry(E value) const {
        for (const Entry& e : entries_) {
            if (e.value == value) return e;
        }
        // Only reachable through a cast of a number the enumeration does not declare.
        throw std::out_of_range("value outside the enumeration " + std::string(enumName_));
    }

    constexpr std::string_view name(E value) const { return entry(value).name; }
    constexpr std::optional<W> toWire(E value) const { return entry(value).wire; }

    // The log text form, for example "NumberType.mobile".
    std::string text(E value) const {
        std::string out(enumName_);
        out += '.';
        out += name(value);
        return out;
    }

    constexpr std::optional<E> fromWire(const W& wire) const {
        for (const Entry& e : entries_) {
            if (e.wire && *e.wire == wire) {
                return e.value;
            }
        }
        return std::nullopt;
    }

    // Compares ASCII letters without regard to case; the first match in table order wins.
    std::optional<E> fromWireIgnoringCase(std::string_view wire) const
        requires std::same_as<W, std::string_view>
    {
        for (const Entry& e : entries_) {
            if (e.wire && equalsIgnoringCase(*e.wire, wire)) {
                return e.value;
            }
        }
        return std::nullopt;
    }

    constexpr std::optional<E> fromName(std::string_view name) const {
        for (const Entry& e : entries_) {
            if (e.name == name) {
                return e.value;
            }
        }
        return std::nullopt;
    }

    // Strict reading of a numeric wire form.
    E parseWire(W wire) const
        requires std::integral<W>
    {
        if (auto value = fromWire(wire)) {
            return *value;
        }
        throw std::runtime_error("Invalid numeric value " + std::to_string(wire) + " for " +
                                 std::string(enumName_) + " enum.");
    }

    // Strict reading of a text wire form.
    E parseWire(std::string_view wire) const
        requires std::same_as<W, std::string_view>
    {
        if (auto value = fromWire(wire)) {
            return *value;
        }
        std::string message = "`" + std::string(wire) + "` is not one of the supported values: ";
        bool first = true;
        for (const Entry& e : entries_) {
            if (!e.wire) {
                continue;
            }
            if (!first) {
                message += ", ";
            }
            message += *e.wire;
            first = false;
        }
        throw std::invalid_argument(message);
    }

private:
    std::string_view enumName_;
    std::array<Entry, N> entries_{};
};

// makeEnumTable<NumberType, std::string_view>("NumberType", {{...}, ...}): the
// size follows from the list.
template <class E, class W, std::size_t N>
constexpr EnumTable<E, W, N> makeEnumTable(std::string_view enumName, const EnumEntry<E, W> (&entries)[N]) {
    return EnumTable<E, W, N>(enumName, entries);
}

// Generic forms for code that only has the value.
template <class E>
std::string enumText(E value) {
    return enumTableOf(value).text(value);
}

template <class E>
constexpr std::string_view enumName(E value) {
    return enumTableOf(value).name(value);
}

}  // namespace platform
