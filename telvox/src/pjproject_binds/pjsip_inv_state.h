#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace telvox {

// INVITE session state of a call.
enum class PjsipInvState : std::uint32_t {
    pjsipInvStateNull = 0,
    pjsipInvStateCalling = 1,
    pjsipInvStateIncoming = 2,
    pjsipInvStateEarly = 3,
    pjsipInvStateConnecting = 4,
    pjsipInvStateConfirmed = 5,
    pjsipInvStateDisconnected = 6,
};

// Throws StateError for a number the enumeration does not hold.
PjsipInvState pjprojectBindsPjsipinvstateFromFfi(std::uint32_t number);

}  // namespace telvox

template <>
struct platform::EnumTable<telvox::PjsipInvState> {
    using Wire = std::uint32_t;
    static constexpr std::string_view typeName = "PjsipInvState";
    static std::span<const EnumEntry<telvox::PjsipInvState, Wire>> entries();
};
