#include "telvox/src/pjproject_binds/pjsip_inv_state.h"

#include <array>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {
namespace {

using enum PjsipInvState;

constexpr std::array<NativeEnumEntry<PjsipInvState>, 7> kEntries{{
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateNull),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateCalling),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateIncoming),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateEarly),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateConnecting),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateConfirmed),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateDisconnected),
}};

}  // namespace

PjsipInvState pjprojectBindsPjsipinvstateFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipInvState>(number);
}

}  // namespace telvox

std::span<const platform::EnumEntry<telvox::PjsipInvState, std::uint32_t>>
platform::EnumTable<telvox::PjsipInvState>::entries() {
    return telvox::kEntries;
}
