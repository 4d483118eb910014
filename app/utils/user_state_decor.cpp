/*
 * Chooses the colour and optional icon of a presence badge from fixed tables in code, with a faded
 * badge without icon for offline and unknown states.
 */
#include "app/utils/user_state_decor.h"

namespace utils {
namespace {

using nimbo::UserState;

const QColor kGreen = QColor::fromRgba(0xFF57D9B7);
const QColor kNavy = QColor::fromRgba(0xFF273A64);
// The top byte is alpha: 0x40 is 64 of 255, about 0.25. fromRgba keeps it, whereas QColor's
// constructor from a QRgb would make the colour opaque.
const QColor kFaded = QColor::fromRgba(0x40273A64);  // navy at opacity 0.25
const QColor kRed = QColor::fromRgba(0xFFEB3728);
const QColor kYellow = QColor::fromRgba(0xFFFFCC00);

QString icon(const char* file) {
    return QStringLiteral("assets/ovt/x16x16/") + QLatin1String(file);
}

}  // namespace

UserStateDecor userStateDecor(UserState state) {
    switch (state) {
        case UserState::online:
            return {kGreen, std::nullopt};
        case UserState::opAlerting:
            return {kGreen, icon("status_op_alerting.svg")};
        case UserState::opTalking:
            return {kNavy, icon("status_talking.svg")};
        case UserState::opAftercall:
            return {kGreen, icon("status_op_aftercall.svg")};
        case UserState::opConnected:
            return {kGreen, icon("status_op_connected.svg")};
        case UserState::opBreak:
            return {kRed, icon("status_op_break.svg")};
        case UserState::opAway:
        case UserState::busy:
            // Shares its icon with opBreak, so only the yellow tells the two apart.
            return {kYellow, icon("status_op_break.svg")};
        case UserState::away:
            return {kRed, icon("status_away.svg")};
        // Listed by name rather than under a default, so that compilers can warn when a new state
        // has no case.
        case UserState::swaggerGeneratedUnknown:
        case UserState::opOutbound:
        case UserState::offline:
            return {kFaded, std::nullopt};
    }
    // Reached only by a value outside the enumerators, such as one cast from an integer.
    return {kFaded, std::nullopt};
}

}  // namespace utils
