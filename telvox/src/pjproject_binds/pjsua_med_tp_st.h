#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace telvox {

// State of a call's media transport.
enum class PjsuaMedTpSt : std::uint32_t {
    pjsuaMedTpNull = 0,
    pjsuaMedTpCreating = 1,
    pjsuaMedTpIdle = 2,
    pjsuaMedTpInit = 3,
    pjsuaMedTpRunning = 4,
    pjsuaMedTpDisabled = 5,
};

// Throws StateError for a number the enumeration does not hold.
PjsuaMedTpSt pjprojectBindsPjsuamedtpstFromFfi(std::uint32_t number);

}  // namespace telvox

template <>
struct platform::EnumTable<telvox::PjsuaMedTpSt> {
    using Wire = std::uint32_t;
    static constexpr std::string_view typeName = "PjsuaMedTpSt";
    static std::span<const EnumEntry<telvox::PjsuaMedTpSt, Wire>> entries();
};
