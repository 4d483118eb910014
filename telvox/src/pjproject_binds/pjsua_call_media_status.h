#pragma once

#include <cstdint>
#include <string_view>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {

// State of one media stream of a call, hold included.
enum class PjsuaCallMediaStatus : std::uint32_t {
    pjsuaCallMediaNone = 0,
    pjsuaCallMediaActive = 1,
    pjsuaCallMediaLocalHold = 2,
    pjsuaCallMediaRemoteHold = 3,
    pjsuaCallMediaError = 4,
};

inline constexpr auto pjsuaCallMediaStatusTable = [] {
    using enum PjsuaCallMediaStatus;
    return platform::makeEnumTable<PjsuaCallMediaStatus, std::uint32_t>("PjsuaCallMediaStatus", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaNone),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaActive),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaLocalHold),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaRemoteHold),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaError),
    });
}();

constexpr const auto& enumTableOf(PjsuaCallMediaStatus) { return pjsuaCallMediaStatusTable; }

// Throws StateError for a number the enumeration does not hold.
PjsuaCallMediaStatus pjprojectBindsPjsuacallmediastatusFromFfi(std::uint32_t number);

}  // namespace telvox

