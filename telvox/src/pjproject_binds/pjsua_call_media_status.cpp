#include "telvox/src/pjproject_binds/pjsua_call_media_status.h"

#include <array>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {
namespace {

using enum PjsuaCallMediaStatus;

constexpr std::array<NativeEnumEntry<PjsuaCallMediaStatus>, 5> kEntries{{
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaNone),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaActive),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaLocalHold),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaRemoteHold),
    TELVOX_NATIVE_ENUM_ENTRY(pjsuaCallMediaError),
}};

}  // namespace

PjsuaCallMediaStatus pjprojectBindsPjsuacallmediastatusFromFfi(std::uint32_t number) {
    return enumFromFfi<PjsuaCallMediaStatus>(number);
}

}  // namespace telvox

std::span<const platform::EnumEntry<telvox::PjsuaCallMediaStatus, std::uint32_t>>
platform::EnumTable<telvox::PjsuaCallMediaStatus>::entries() {
    return telvox::kEntries;
}
