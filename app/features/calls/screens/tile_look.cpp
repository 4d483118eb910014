/*
 * Turns a call record into two colours by a fixed precedence, without keeping any state. The tint
 * and the bar are chosen independently, so a flag can change one and not the other: muting
 * recolours the bar alone.
 */
#include "app/features/calls/screens/tile_look.h"

#include "app/core/utils/presence_look.h"
#include "app/ui/components/status.h"
#include "app/ui/styles/design.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;

// Out of 255, so the tint is about 39 % opaque.
constexpr int tintAlpha = 100;

// The first flag that holds wins: a call both held and muted gets orange, not grey.
QColor barOf(const CallState& call) {
    const styles::BaseColors& colours = styles::DesignStorage::colors();
    if (call.isTransferring) return colours.red();
    if (call.hold) return colours.orange();
    if (call.muted) return colours.grey();
    return colours.darkBlue();
}

QColor baseOf(const CallState& call) {
    const bool typed = call.callType == CallType::inc || call.callType == CallType::out;
    if (!typed) return components::getStatusColor("offline", false);
    switch (call.state) {
        case pjsipInvStateCalling:
        case pjsipInvStateIncoming:
        case pjsipInvStateEarly:
            return utils::getColorForText(styles::DesignStorage::colors().signalRed(), false);
        // Only a confirmed call's tint follows the transfer and hold flags; a ringing one keeps
        // the signal red even if a flag is set.
        case pjsipInvStateConfirmed:
            if (call.isTransferring) return components::getStatusColor("op_aftercall", false);
            if (call.hold) return components::getStatusColor("op_away", false);
            return utils::getColorForText(styles::DesignStorage::colors().darkBlue(), false);
        default:
            return components::getStatusColor("offline", false);
    }
}

}  // namespace

TileLook tileLookOf(const CallState& call) {
    QColor tint = baseOf(call);
    tint.setAlpha(tintAlpha);
    return {tint, barOf(call)};
}

}  // namespace corvala
