#pragma once

#include <cstdint>
#include <string_view>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {

// Whether this side started the call (client) or received it (server).
enum class PjsipRoleE : std::uint32_t {
    pjsipRoleUac = 0,
    pjsipRoleUas = 1,
};

inline constexpr auto pjsipRoleETable = [] {
    using enum PjsipRoleE;
    return platform::makeEnumTable<PjsipRoleE, std::uint32_t>("PjsipRoleE", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsipRoleUac),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipRoleUas),
    });
}();

constexpr const auto& enumTableOf(PjsipRoleE) { return pjsipRoleETable; }

// Throws StateError for a number the enumeration does not hold.
PjsipRoleE pjprojectBindsPjsiproleeFromFfi(std::uint32_t number);

}  // namespace telvox

