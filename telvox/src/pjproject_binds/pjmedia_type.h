/*
 * Defines the media types and the table that ties each to its number and name, for the shared
 * lookup in enumFromFfi.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {

// Kind of a media stream.
enum class PjmediaType : std::uint32_t {
    pjmediaTypeNone = 0,
    pjmediaTypeAudio = 1,
    pjmediaTypeVideo = 2,
    pjmediaTypeApplication = 3,
    // An ordinary listed value, not a fallback: a number such as 5 is refused instead of landing
    // here.
    pjmediaTypeUnknown = 4,
};

inline constexpr auto pjmediaTypeTable = [] {
    using enum PjmediaType;
    return platform::makeEnumTable<PjmediaType, std::uint32_t>("PjmediaType", {
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeNone),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeAudio),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeVideo),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeApplication),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeUnknown),
    });
}();

// The argument's value is ignored; its type picks this overload when enumFromFfi passes E{}.
constexpr const auto& enumTableOf(PjmediaType) { return pjmediaTypeTable; }

// Throws StateError for a number the enumeration does not hold.
PjmediaType pjprojectBindsPjmediatypeFromFfi(std::uint32_t number);

}  // namespace telvox

