#pragma once

#include <cstdint>
#include <string_view>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {

// Rich-presence activity of a buddy or of our own publication.
enum class PjrpidActivity : std::uint32_t {
    pjrpidActivityUnknown = 0,
    pjrpidActivityAway = 1,
    pjrpidActivityBusy = 2,
};

inline constexpr auto pjrpidActivityTable = [] {
    using enum PjrpidActivity;
    return platform::makeEnumTable<PjrpidActivity, std::uint32_t>("PjrpidActivity", {
    TELVOX_NATIVE_ENUM_ENTRY(pjrpidActivityUnknown),
    TELVOX_NATIVE_ENUM_ENTRY(pjrpidActivityAway),
    TELVOX_NATIVE_ENUM_ENTRY(pjrpidActivityBusy),
    });
}();

constexpr const auto& enumTableOf(PjrpidActivity) { return pjrpidActivityTable; }

// Throws StateError for a number the enumeration does not hold.
PjrpidActivity pjprojectBindsPjrpidactivityFromFfi(std::uint32_t number);
std::uint32_t pjprojectBindsPjrpidactivityToFfi(PjrpidActivity value);

}  // namespace telvox

