/*
 * Defines the subscription states and the table that ties each to its number and name, so that the
 * shared lookup can turn a core number into a state.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {

// State of an event subscription.
enum class PjsipEvsubState : std::uint32_t {
    pjsipEvsubStateNull = 0,
    pjsipEvsubStateSent = 1,
    pjsipEvsubStateAccepted = 2,
    // Pending means the subscription exists but still awaits authorisation; Active follows once it
    // is granted.
    pjsipEvsubStatePending = 3,
    pjsipEvsubStateActive = 4,
    pjsipEvsubStateTerminated = 5,
    // Has its own number, 6, and is not a catch-all: 7 throws instead of becoming Unknown.
    pjsipEvsubStateUnknown = 6,
};

inline constexpr auto pjsipEvsubStateTable = [] {
    using enum PjsipEvsubState;
    return platform::makeEnumTable<PjsipEvsubState, std::uint32_t>("PjsipEvsubState", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateNull),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateSent),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateAccepted),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStatePending),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateActive),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateTerminated),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipEvsubStateUnknown),
    });
}();

// Unqualified calls in the native_enum.h templates find this overload by the argument's type, so
// it must stay in the enum's namespace.
constexpr const auto& enumTableOf(PjsipEvsubState) { return pjsipEvsubStateTable; }

// Throws StateError for a number the enumeration does not hold.
PjsipEvsubState pjprojectBindsPjsipevsubstateFromFfi(std::uint32_t number);

}  // namespace telvox

