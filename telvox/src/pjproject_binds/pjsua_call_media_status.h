#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace telvox {

// State of one media stream of a call, hold included.
enum class PjsuaCallMediaStatus : std::uint32_t {
    pjsuaCallMediaNone = 0,
    pjsuaCallMediaActive = 1,
    pjsuaCallMediaLocalHold = 2,
    pjsuaCallMediaRemoteHold = 3,
    pjsuaCallMediaError = 4,
};

// Throws StateError for a number the enumeration does not hold.
PjsuaCallMediaStatus pjprojectBindsPjsuacallmediastatusFromFfi(std::uint32_t number);

}  // namespace telvox

template <>
struct platform::EnumTable<telvox::PjsuaCallMediaStatus> {
    using Wire = std::uint32_t;
    static constexpr std::string_view typeName = "PjsuaCallMediaStatus";
    static std::span<const EnumEntry<telvox::PjsuaCallMediaStatus, Wire>> entries();
};
