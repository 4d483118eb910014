#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace telvox {

// Direction of a media stream.
enum class PjmediaDir : std::uint32_t {
    pjmediaDirNone = 0,
    pjmediaDirEncoding = 1,
    pjmediaDirDecoding = 2,
    pjmediaDirEncodingDecoding = 3,
};

// Throws StateError for a number the enumeration does not hold.
PjmediaDir pjprojectBindsPjmediadirFromFfi(std::uint32_t number);

}  // namespace telvox

template <>
struct platform::EnumTable<telvox::PjmediaDir> {
    using Wire = std::uint32_t;
    static constexpr std::string_view typeName = "PjmediaDir";
    static std::span<const EnumEntry<telvox::PjmediaDir, Wire>> entries();
};
