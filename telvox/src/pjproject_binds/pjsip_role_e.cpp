#include "telvox/src/pjproject_binds/pjsip_role_e.h"

#include <array>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {
namespace {

using enum PjsipRoleE;

constexpr std::array<NativeEnumEntry<PjsipRoleE>, 2> kEntries{{
    TELVOX_NATIVE_ENUM_ENTRY(pjsipRoleUac),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipRoleUas),
}};

}  // namespace

PjsipRoleE pjprojectBindsPjsiproleeFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipRoleE>(number);
}

}  // namespace telvox

std::span<const platform::EnumEntry<telvox::PjsipRoleE, std::uint32_t>>
platform::EnumTable<telvox::PjsipRoleE>::entries() {
    return telvox::kEntries;
}
