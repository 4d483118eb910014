/*
 * Defines the INVITE session states and the table that ties each to its number and name, which the
 * shared lookup uses to read a call's state.
 */
#pragma once

#include <cstdint>
#include <string_view>

#include "telvox/src/pjproject_binds/native_enum.h"

namespace telvox {

// INVITE session state of a call.
enum class PjsipInvState : std::uint32_t {
    pjsipInvStateNull = 0,
    pjsipInvStateCalling = 1,
    pjsipInvStateIncoming = 2,
    // Early follows a provisional answer such as ringing, so the call is not yet accepted.
    pjsipInvStateEarly = 3,
    // Connecting lies between the 2xx answer and the ACK; Confirmed begins with the ACK.
    pjsipInvStateConnecting = 4,
    pjsipInvStateConfirmed = 5,
    pjsipInvStateDisconnected = 6,
};

inline constexpr auto pjsipInvStateTable = [] {
    using enum PjsipInvState;
    // The text passed here is the enum name that enumFromFfi puts into its StateError message, so
    // it should follow a rename.
    return platform::makeEnumTable<PjsipInvState, std::uint32_t>("PjsipInvState", {
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateNull),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateCalling),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateIncoming),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateEarly),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateConnecting),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateConfirmed),
    TELVOX_NATIVE_ENUM_ENTRY(pjsipInvStateDisconnected),
    });
}();

constexpr const auto& enumTableOf(PjsipInvState) { return pjsipInvStateTable; }

// Throws StateError for a number the enumeration does not hold.
PjsipInvState pjprojectBindsPjsipinvstateFromFfi(std::uint32_t number);

}  // namespace telvox

