#pragma once

#include <cstdint>
#include <string_view>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {

// Direction of a media stream.
enum class PjmediaDir : std::uint32_t {
    pjmediaDirNone = 0,
    pjmediaDirEncoding = 1,
    pjmediaDirDecoding = 2,
    pjmediaDirEncodingDecoding = 3,
};

inline constexpr auto pjmediaDirTable = [] {
    using enum PjmediaDir;
    return platform::makeEnumTable<PjmediaDir, std::uint32_t>("PjmediaDir", {
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirNone),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirEncoding),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirDecoding),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirEncodingDecoding),
    });
}();

constexpr const auto& enumTableOf(PjmediaDir) { return pjmediaDirTable; }

// Throws StateError for a number the enumeration does not hold.
PjmediaDir pjprojectBindsPjmediadirFromFfi(std::uint32_t number);

}  // namespace telvox

