#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace telvox {

// Basic presence status of a buddy or of our own publication.
enum class PjsuaBuddyStatus : std::uint32_t {
    pjsuaBuddyStatusUnknown = 0,
    pjsuaBuddyStatusOnline = 1,
    pjsuaBuddyStatusOffline = 2,
};

// Throws StateError for a number the enumeration does not hold.
PjsuaBuddyStatus pjprojectBindsPjsuabuddystatusFromFfi(std::uint32_t number);
std::uint32_t pjprojectBindsPjsuabuddystatusToFfi(PjsuaBuddyStatus value);

}  // namespace telvox

template <>
struct platform::EnumTable<telvox::PjsuaBuddyStatus> {
    using Wire = std::uint32_t;
    static constexpr std::string_view typeName = "PjsuaBuddyStatus";
    static std::span<const EnumEntry<telvox::PjsuaBuddyStatus, Wire>> entries();
};
