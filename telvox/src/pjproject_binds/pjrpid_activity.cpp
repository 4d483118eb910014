#include "telvox/src/pjproject_binds/pjrpid_activity.h"

#include <array>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {
namespace {

using enum PjrpidActivity;

constexpr std::array<NativeEnumEntry<PjrpidActivity>, 3> kEntries{{
    TELVOX_NATIVE_ENUM_ENTRY(pjrpidActivityUnknown),
    TELVOX_NATIVE_ENUM_ENTRY(pjrpidActivityAway),
    TELVOX_NATIVE_ENUM_ENTRY(pjrpidActivityBusy),
}};

}  // namespace

PjrpidActivity pjprojectBindsPjrpidactivityFromFfi(std::uint32_t number) {
    return enumFromFfi<PjrpidActivity>(number);
}

std::uint32_t pjprojectBindsPjrpidactivityToFfi(PjrpidActivity value) {
    return enumToFfi(value);
}

}  // namespace telvox

std::span<const platform::EnumEntry<telvox::PjrpidActivity, std::uint32_t>>
platform::EnumTable<telvox::PjrpidActivity>::entries() {
    return telvox::kEntries;
}
