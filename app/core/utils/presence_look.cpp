/*
 * Maps a presence note to a user state, a state to its localized text, and adjusts colours by
 * lightness. A note passes through stringToUserState first, and the resulting state can then be
 * shown with userStateToString. Offline is the answer wherever a note or state is not recognised.
 * The colour helpers are independent of the states.
 */
#include "app/core/utils/presence_look.h"

#include <algorithm>
#include <array>
#include <utility>

#include "app/core/l10n/corvala_localizations.h"

namespace utils {

using nimbo::UserState;

UserState stringToUserState(std::optional<std::string_view> note) {
    if (!note) return UserState::offline;
    static const std::array<std::pair<QLatin1String, UserState>, 10> words{{
        {QLatin1String("op_alerting"), UserState::opAlerting},
        {QLatin1String("op_talking"), UserState::opTalking},
        {QLatin1String("op_aftercall"), UserState::opAftercall},
        {QLatin1String("op_connected"), UserState::opConnected},
        {QLatin1String("op_break"), UserState::opBreak},
        {QLatin1String("op_away"), UserState::opAway},
        {QLatin1String("op_outbound"), UserState::opOutbound},
        {QLatin1String("away"), UserState::away},
        {QLatin1String("busy"), UserState::busy},
        {QLatin1String("online"), UserState::online},
    }};
    // Lower-cased so that "Busy" and "BUSY" match the table.
    const QString word = QString::fromUtf8(note->data(), static_cast<qsizetype>(note->size())).toLower();
    // Words are compared whole, so "op_away" never matches "away" and the order of the table does
    // not matter. Surrounding blanks are not trimmed, so " busy" reads as offline.
    for (const auto& [text, state] : words) {
        if (word == text) return state;
    }
    return UserState::offline;
}

QString userStateToString(const l10n::CorvalaLocalizations& texts, UserState state) {
    // Without a default branch, compilers can warn when a new state has no case here.
    switch (state) {
        case UserState::swaggerGeneratedUnknown:
        case UserState::offline:
            return texts.userStateOffline();
        case UserState::online:
            return texts.userStateOnline();
        case UserState::opAlerting:
            return texts.userStateAlerting();
        case UserState::opTalking:
        case UserState::opConnected:
            return texts.userStateTalking();
        case UserState::opAftercall:
            return texts.userStateAftercall();
        case UserState::opBreak:
            return texts.userStateBreak();
        case UserState::opAway:
        case UserState::away:
            return texts.userStateAway();
        case UserState::opOutbound:
            return texts.userStateOutbound();
        case UserState::busy:
            return texts.userStateBusy();
    }
    // Reached only by a value that is none of the cases above, such as a number cast to the enum.
    return texts.userStateOffline();
}

QColor shiftLightness(const QColor& color, float shift) {
    float hue = 0;
    float saturation = 0;
    float lightness = 0;
    float alpha = 0;
    color.toHsl().getHslF(&hue, &saturation, &lightness, &alpha);
    // Kept within the range fromHslF accepts: 0.9 + 0.25 becomes 1.0, not 1.15. Hue, saturation
    // and alpha pass through.
    lightness = std::clamp(lightness + shift, 0.0f, 1.0f);
    return QColor::fromHslF(hue, saturation, lightness, alpha).toRgb();
}

// From lightness 0.5, darkening gives 0.3 and lightening 0.75; the steps differ, so one does not
// undo the other.
QColor getColorForText(const QColor& color, bool darken) { return shiftLightness(color, darken ? -0.2f : 0.25f); }

}  // namespace utils
