#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace telvox {

// Rich-presence activity of a buddy or of our own publication.
enum class PjrpidActivity : std::uint32_t {
    pjrpidActivityUnknown = 0,
    pjrpidActivityAway = 1,
    pjrpidActivityBusy = 2,
};

// Throws StateError for a number the enumeration does not hold.
PjrpidActivity pjprojectBindsPjrpidactivityFromFfi(std::uint32_t number);
std::uint32_t pjprojectBindsPjrpidactivityToFfi(PjrpidActivity value);

}  // namespace telvox

template <>
struct platform::EnumTable<telvox::PjrpidActivity> {
    using Wire = std::uint32_t;
    static constexpr std::string_view typeName = "PjrpidActivity";
    static std::span<const EnumEntry<telvox::PjrpidActivity, Wire>> entries();
};
