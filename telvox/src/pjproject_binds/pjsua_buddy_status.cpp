#include "telvox/src/pjproject_binds/pjsua_buddy_status.h"

#include <array>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {
namespace {

using enum PjsuaBuddyStatus;

constexpr std::array<NativeEnumEntry<PjsuaBuddyStatus>, 3> kEntries{{
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaBuddyStatusUnknown),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaBuddyStatusOnline),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaBuddyStatusOffline),
}};

}  // namespace

PjsuaBuddyStatus pjprojectBindsPjsuabuddystatusFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsuaBuddyStatus>(number);
}

std::uint32_t pjprojectBindsPjsuabuddystatusToFfi(PjsuaBuddyStatus value) {
    return enumToFfi(value);
}

}  // namespace telvox

std::span<const platform::EnumEntry<telvox::PjsuaBuddyStatus, std::uint32_t>>
platform::EnumTable<telvox::PjsuaBuddyStatus>::entries() {
    return telvox::kEntries;
}
