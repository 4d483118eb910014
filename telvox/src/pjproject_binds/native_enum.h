#pragma once

// Shared by the enumeration files only: how a table entry is spelt and how a
// number from the SIP core becomes a value.

#include <cstdint>
#include <string>

#include "platform/enum_table.h"
#include "telvox/src/state_error.h"

namespace telvox {

// The enumerator carries its number, so an entry is spelt once per value.
#define TELVOX_NATIVE_ENUM_ENTRY(value) \
    platform::EnumEntry<decltype(value), std::uint32_t> { value, static_cast<std::uint32_t>(value), #value }

// A number the table lacks is never turned into a value: there is no nearest
// match and no default.
template <typename E>
E enumFromFfi(std::uint32_t number) {
    if (const auto value = enumTableOf(E{}).fromWire(number)) return *value;
    throw StateError("Invalid numeric value " + std::to_string(number) + " for " +
                     std::string(enumTableOf(E{}).enumName()) + " enum.");
}

template <typename E>
std::uint32_t enumToFfi(E value) {
    return *enumTableOf(value).toWire(value);
}

}  // namespace telvox
