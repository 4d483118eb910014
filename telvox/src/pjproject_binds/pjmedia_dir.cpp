#include "telvox/src/pjproject_binds/pjmedia_dir.h"

#include <array>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {
namespace {

using enum PjmediaDir;

constexpr std::array<NativeEnumEntry<PjmediaDir>, 4> kEntries{{
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirNone),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirEncoding),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirDecoding),
    TELVOX_NATIVE_ENUM_ENTRY(pjmediaDirEncodingDecoding),
}};

}  // namespace

PjmediaDir pjprojectBindsPjmediadirFromFfi(std::uint32_t number) {
    return enumFromFfi<PjmediaDir>(number);
}

}  // namespace telvox

std::span<const platform::EnumEntry<telvox::PjmediaDir, std::uint32_t>>
platform::EnumTable<telvox::PjmediaDir>::entries() {
    return telvox::kEntries;
}
