#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "platform/enum_table.h"

namespace telvox {

// State of an event subscription.
enum class PjsipEvsubState : std::uint32_t {
    pjsipEvsubStateNull = 0,
    pjsipEvsubStateSent = 1,
    pjsipEvsubStateAccepted = 2,
    pjsipEvsubStatePending = 3,
    pjsipEvsubStateActive = 4,
    pjsipEvsubStateTerminated = 5,
    pjsipEvsubStateUnknown = 6,
};

// Throws StateError for a number the enumeration does not hold.
PjsipEvsubState pjprojectBindsPjsipevsubstateFromFfi(std::uint32_t number);

}  // namespace telvox

template <>
struct platform::EnumTable<telvox::PjsipEvsubState> {
    using Wire = std::uint32_t;
    static constexpr std::string_view typeName = "PjsipEvsubState";
    static std::span<const EnumEntry<telvox::PjsipEvsubState, Wire>> entries();
};
