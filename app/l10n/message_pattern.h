#pragma once

#include <QString>
#include <QStringView>

#include <initializer_list>
#include <span>

namespace l10n {

// One piece of a message as the catalogue generator splits it: literal text,
// or the place of one of the message's arguments.
struct MessagePiece {
    QStringView text;
    int argument = -1;  // index into the arguments; -1 for literal text
};

using MessagePattern = std::span<const MessagePiece>;

// Joins the pieces left to right. Arguments are inserted as they are: one that
// holds "{2}" or "%1" is not looked at again.
QString compose(MessagePattern pattern, std::initializer_list<QString> arguments);

}  // namespace l10n
