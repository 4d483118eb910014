#include "app/features/calls/screens/tile_look.h"

#include "app/core/utils/presence_look.h"
#include "app/ui/components/status.h"

namespace corvala {
namespace {

using enum telvox::PjsipInvState;

const QColor navy(0x27, 0x3A, 0x64);
const QColor paletteRed(0xF4, 0x43, 0x36);
constexpr int tintAlpha = 100;

QColor barOf(const CallState& call) {
    if (call.isTransferring) return {0xEB, 0x37, 0x28};
    if (call.hold) return {0xFF, 0x4F, 0x12};
    if (call.muted) return {0x86, 0x8B, 0x95};
    return navy;
}

QColor baseOf(const CallState& call) {
    const bool typed = call.callType == CallType::inc || call.callType == CallType::out;
    if (!typed) return components::getStatusColor("offline", false);
    switch (call.state) {
        case pjsipInvStateCalling:
        case pjsipInvStateIncoming:
        case pjsipInvStateEarly:
            return utils::getColorForText(paletteRed, false);
        case pjsipInvStateConfirmed:
            if (call.isTransferring) return components::getStatusColor("op_aftercall", false);
            if (call.hold) return components::getStatusColor("op_away", false);
            return utils::getColorForText(navy, false);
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
