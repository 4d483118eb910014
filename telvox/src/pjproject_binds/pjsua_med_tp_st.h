/*
 * Pairs the media transport states with a compile-time table of their numbers, which enumTableOf
 * hands out by enumeration type.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {

// State of a call's media transport.
enum class PjsuaMedTpSt : std::uint32_t {
    pjsuaMedTpNull = 0,
    pjsuaMedTpCreating = 1,
    pjsuaMedTpIdle = 2,
    pjsuaMedTpInit = 3,
    pjsuaMedTpRunning = 4,
    pjsuaMedTpDisabled = 5,
};

// Built by a lambda called on the spot, so that `using enum` lets the entries use bare names
// without spilling them into the namespace.
inline constexpr auto pjsuaMedTpStTable = [] {
    using enum PjsuaMedTpSt;
    return platform::makeEnumTable<PjsuaMedTpSt, std::uint32_t>("PjsuaMedTpSt", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpNull),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpCreating),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpIdle),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpInit),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpRunning),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpDisabled),
    });
}();

// The unnamed argument only selects the overload; its value is never read.
constexpr const auto& enumTableOf(PjsuaMedTpSt) { return pjsuaMedTpStTable; }

// Throws StateError for a number the enumeration does not hold.
PjsuaMedTpSt pjprojectBindsPjsuamedtpstFromFfi(std::uint32_t number);

}  // namespace telvox

