#pragma once

#include <cstdint>
#include <string_view>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {

// Basic presence status of a buddy or of our own publication.
enum class PjsuaBuddyStatus : std::uint32_t {
    pjsuaBuddyStatusUnknown = 0,
    pjsuaBuddyStatusOnline = 1,
    pjsuaBuddyStatusOffline = 2,
};

inline constexpr auto pjsuaBuddyStatusTable = [] {
    using enum PjsuaBuddyStatus;
    return platform::makeEnumTable<PjsuaBuddyStatus, std::uint32_t>("PjsuaBuddyStatus", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaBuddyStatusUnknown),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaBuddyStatusOnline),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaBuddyStatusOffline),
    });
}();

constexpr const auto& enumTableOf(PjsuaBuddyStatus) { return pjsuaBuddyStatusTable; }

// Throws StateError for a number the enumeration does not hold.
PjsuaBuddyStatus pjprojectBindsPjsuabuddystatusFromFfi(std::uint32_t number);
std::uint32_t pjprojectBindsPjsuabuddystatusToFfi(PjsuaBuddyStatus value);

}  // namespace telvox

