#pragma once

// One generic way to name, print and convert the project's enumerations.
// Each enumeration declares a table of {value, wire form, name} by
// specialising EnumTable; the helpers below read it in both directions and
// leave the choice of error to the caller (a stored record and a native
// boundary fail differently). Qt-free and header-only.

#include <algorithm>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace platform {

template <typename E, typename Wire>
struct EnumEntry {
    E value;
    Wire wire;
    std::string_view name;
};

// Specialise per enumeration:
//   template <> struct EnumTable<X> {
//       using Wire = std::uint32_t;                       // or std::string_view
//       static constexpr std::string_view typeName = "X";
//       static std::span<const EnumEntry<X, Wire>> entries();
//   };
template <typename E>
struct EnumTable;

template <typename E>
using EnumWire = typename EnumTable<E>::Wire;

template <typename E>
const EnumEntry<E, EnumWire<E>>* findEnumEntry(E value) {
    const auto entries = EnumTable<E>::entries();
    const auto it = std::find_if(entries.begin(), entries.end(),
                                 [value](const auto& entry) { return entry.value == value; });
    return it == entries.end() ? nullptr : &*it;
}

// The value's own name, for example "pjsipInvStateConfirmed"; empty for a
// value outside the table (only reachable through a cast).
template <typename E>
std::string_view enumName(E value) {
    const auto* entry = findEnumEntry(value);
    return entry ? entry->name : std::string_view{};
}

// The text form used in logs: "Enum.value".
template <typename E>
std::string enumText(E value) {
    std::string text{EnumTable<E>::typeName};
    text += '.';
    text += enumName(value);
    return text;
}

template <typename E>
EnumWire<E> enumToWire(E value) {
    const auto* entry = findEnumEntry(value);
    return entry ? entry->wire : EnumWire<E>{};
}

template <typename E>
std::optional<E> enumFromName(std::string_view name) {
    for (const auto& entry : EnumTable<E>::entries()) {
        if (entry.name == name) return entry.value;
    }
    return std::nullopt;
}

template <typename E>
std::optional<E> enumFromWire(const EnumWire<E>& wire) {
    for (const auto& entry : EnumTable<E>::entries()) {
        if (entry.wire == wire) return entry.value;
    }
    return std::nullopt;
}

}  // namespace platform
