/*
 * Picks the colours and icons of presence states along two separate paths. Presence words are
 * looked up in a table, and getStatusColor passes the result on to be darkened or lightened;
 * nimbo::UserState values go through a switch of their own. The paths differ on purpose of
 * neither's lookup: online is dark blue as a word and green as a UserState, so a change to one
 * does not reach the other.
 */
#include "app/ui/components/status.h"

#include <string>

#include "app/core/utils/presence_look.h"
#include "app/ui/styles/design.h"
#include "platform/core/ascii_text.h"

namespace components {
namespace {

// Holds a pointer to the colour's getter, not a colour, so the table can be constexpr and the
// colour is read from DesignStorage at each lookup.
struct StatusColour {
    std::string_view word;
    QColor (styles::BaseColors::*colour)() const;
};

using C = styles::BaseColors;
// The words must be in lower case, because the search lower-cases its input before comparing:
// "OP_BREAK" becomes "op_break" and gives red.
constexpr StatusColour statusColours[] = {
    {"op_aftercall", &C::orange},
    {"op_connected", &C::darkBlue},
    {"op_outbound", &C::lightGrey},
    {"op_away", &C::grey},
    {"busy", &C::grey},
    {"online", &C::darkBlue},
    {"offline", &C::grey},
    {"op_break", &C::red},
    {"op_alerting", &C::darkBlue},
    {"op_talking", &C::darkBlue},
};

}  // namespace

QColor pjStatusToColor(std::optional<std::string_view> word) {
    const styles::BaseColors& colors = styles::DesignStorage::colors();
    if (!word) return colors.grey();
    const std::string lower = platform::asciiLower(*word);
    for (const auto& [known, colour] : statusColours) {
        if (known == lower) return (colors.*colour)();
    }
    return colors.grey();
}

QColor getStatusColor(std::optional<std::string_view> word, bool darken) {
    return utils::getColorForText(pjStatusToColor(word), darken);
}

UserStateDecor userStateDecor(nimbo::UserState state) {
    using nimbo::UserState;
    const styles::BaseColors& colours = styles::DesignStorage::colors();
    const auto icon = [](const char* file) { return QStringLiteral("assets/ovt/x16x16/") + QLatin1String(file); };
    switch (state) {
        case UserState::online:
            return {colours.green(), std::nullopt};
        case UserState::opAlerting:
            return {colours.green(), icon("status_op_alerting.svg")};
        case UserState::opTalking:
            return {colours.darkBlue(), icon("status_talking.svg")};
        case UserState::opAftercall:
            return {colours.green(), icon("status_op_aftercall.svg")};
        case UserState::opConnected:
            return {colours.green(), icon("status_op_connected.svg")};
        case UserState::opBreak:
            return {colours.red(), icon("status_op_break.svg")};
        // These share the break icon; only yellow instead of red tells them from opBreak.
        case UserState::opAway:
        case UserState::busy:
            return {colours.yellow(), icon("status_op_break.svg")};
        case UserState::away:
            return {colours.red(), icon("status_away.svg")};
        case UserState::swaggerGeneratedUnknown:
        case UserState::opOutbound:
        case UserState::offline:
            break;
    }
    // The states that break out of the switch, and a value without a case, get this faded blue:
    // alpha 0x40 is 64 of 255, about a quarter opaque.
    QColor faded = colours.darkBlue();
    faded.setAlpha(0x40);
    return {faded, std::nullopt};
}

}  // namespace components
