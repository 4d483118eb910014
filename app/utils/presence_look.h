#pragma once

#include <QColor>
#include <QString>

#include <optional>
#include <string_view>

#include "nimbo_api/enums.h"

// A contact's presence as the screens show it: the state its note announces,
// its name, and the colours and icon of its badge.

namespace utils {

// The presence state that a SIP presence note announces, in any letter case;
// anything else, and no note at all, is offline.
nimbo::UserState stringToUserState(std::optional<std::string_view> note);

// The state's name in the current language.
QString userStateToString(nimbo::UserState state);

// How a contact's presence badge looks: its colour and, for some states, a
// 16-pixel icon (an asset path).
struct UserStateDecor {
    QColor color;
    std::optional<QString> icon;

    friend bool operator==(const UserStateDecor&, const UserStateDecor&) = default;
};

UserStateDecor userStateDecor(nimbo::UserState state);

// A status colour made darker (lightness -0.2) or lighter (+0.25) for the
// text drawn on or beside it; hue, saturation and opacity stay.
QColor getColorForText(const QColor& color, bool darken);

}  // namespace utils
