#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace telvox {

// Kind of a media stream.
enum class PjmediaType : std::uint32_t {
    pjmediaTypeNone = 0,
    pjmediaTypeAudio = 1,
    pjmediaTypeVideo = 2,
    pjmediaTypeApplication = 3,
    pjmediaTypeUnknown = 4,
};

// Throws StateError for a number the enumeration does not hold.
PjmediaType pjprojectBindsPjmediatypeFromFfi(std::uint32_t number);

}  // namespace telvox

template <>
struct platform::EnumTable<telvox::PjmediaType> {
    using Wire = std::uint32_t;
    static constexpr std::string_view typeName = "PjmediaType";
    static std::span<const EnumEntry<telvox::PjmediaType, Wire>> entries();
};
