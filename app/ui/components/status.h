#pragma once

#include <QColor>
#include <QString>
#include <optional>
#include <string_view>

#include "nimbo_api/enums.h"

namespace components {

// The colour of a presence word as the PBX and the SIP notifications spell
// it ("online", "OP_BREAK", ...), in any letter case; none and unknown words
// are grey. Reads DesignStorage's colours.
QColor pjStatusToColor(std::optional<std::string_view> word);

// The presence colour darkened for text on it, or lightened (darken false)
// for a background tint (utils::getColorForText).
QColor getStatusColor(std::optional<std::string_view> word, bool darken = true);

// How a contact's presence badge looks: its colour and, for some states, a
// 16-pixel icon (an asset path).
struct UserStateDecor {
    QColor color;
    std::optional<QString> icon;

    friend bool operator==(const UserStateDecor&, const UserStateDecor&) = default;
};

UserStateDecor userStateDecor(nimbo::UserState state);

}  // namespace components
