#pragma once

#include <QColor>
#include <QString>

#include <optional>

#include "nimbo_api/enums.h"

namespace utils {

// How a contact's presence badge looks: its colour and, for some states, a
// 16-pixel icon (an asset path).
struct UserStateDecor {
    QColor color;
    std::optional<QString> icon;

    friend bool operator==(const UserStateDecor&, const UserStateDecor&) = default;
};

UserStateDecor userStateDecor(nimbo::UserState state);

}  // namespace utils
