#include "telvox/src/pjproject_binds/pjsua_med_tp_st.h"

#include <array>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {
namespace {

using enum PjsuaMedTpSt;

constexpr std::array<NativeEnumEntry<PjsuaMedTpSt>, 6> kEntries{{
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpNull),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpCreating),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpIdle),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpInit),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpRunning),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaMedTpDisabled),
}};

}  // namespace

PjsuaMedTpSt pjprojectBindsPjsuamedtpstFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsuaMedTpSt>(number);
}

}  // namespace telvox

std::span<const platform::EnumEntry<telvox::PjsuaMedTpSt, std::uint32_t>>
platform::EnumTable<telvox::PjsuaMedTpSt>::entries() {
    return telvox::kEntries;
}
