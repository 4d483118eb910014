#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <string_view>

#include "app/core/l10n/corvala_localizations.h"
#include "nimbo_api/enums.h"

// A contact's presence as the screens show it: the state its note announces,
// its name, and the colour changes of its badge's text (the badge itself is
// components::userStateDecor's).

namespace utils {

// The presence state that a SIP presence note announces, in any letter case;
// anything else, and no note at all, is offline.
nimbo::UserState stringToUserState(std::optional<std::string_view> note);

// The state's name in the texts' language.
QString userStateToString(const l10n::CorvalaLocalizations& texts, nimbo::UserState state);

// The colour with its HSL lightness moved by `shift` and clamped to 0..1;
// hue, saturation and opacity stay.
QColor shiftLightness(const QColor& color, float shift);

// A status colour made darker (lightness -0.2) or lighter (+0.25) for the
// text drawn on or beside it.
QColor getColorForText(const QColor& color, bool darken);

}  // namespace utils
