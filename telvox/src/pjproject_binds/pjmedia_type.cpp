#include "telvox/src/pjproject_binds/pjmedia_type.h"

#include <array>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {
namespace {

using enum PjmediaType;

constexpr std::array<NativeEnumEntry<PjmediaType>, 5> kEntries{{
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeNone),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeAudio),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeVideo),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeApplication),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaTypeUnknown),
}};

}  // namespace

PjmediaType pjprojectBindsPjmediatypeFromFfi(std::uint32_t number) {
    return enumFromFfi<PjmediaType>(number);
}

}  // namespace telvox

std::span<const platform::EnumEntry<telvox::PjmediaType, std::uint32_t>>
platform::EnumTable<telvox::PjmediaType>::entries() {
    return telvox::kEntries;
}
