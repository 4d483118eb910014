#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace telvox {

// Whether this side started the call (client) or received it (server).
enum class PjsipRoleE : std::uint32_t {
    pjsipRoleUac = 0,
    pjsipRoleUas = 1,
};

// Throws StateError for a number the enumeration does not hold.
PjsipRoleE pjprojectBindsPjsiproleeFromFfi(std::uint32_t number);

}  // namespace telvox

template <>
struct platform::EnumTable<telvox::PjsipRoleE> {
    using Wire = std::uint32_t;
    static constexpr std::string_view typeName = "PjsipRoleE";
    static std::span<const EnumEntry<telvox::PjsipRoleE, Wire>> entries();
};
