#include "telvox/src/pjproject_binds/pjsip_evsub_state.h"

#include <array>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {
namespace {

using enum PjsipEvsubState;

constexpr std::array<NativeEnumEntry<PjsipEvsubState>, 7> kEntries{{
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateNull),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateSent),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateAccepted),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStatePending),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateActive),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateTerminated),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateUnknown),
}};

}  // namespace

PjsipEvsubState pjprojectBindsPjsipevsubstateFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsipEvsubState>(number);
}

}  // namespace telvox

std::span<const platform::EnumEntry<telvox::PjsipEvsubState, std::uint32_t>>
platform::EnumTable<telvox::PjsipEvsubState>::entries() {
    return telvox::kEntries;
}
