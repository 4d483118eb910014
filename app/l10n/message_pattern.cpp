/*
 * Builds a message in two passes, first adding up the lengths, then appending, so the result is
 * allocated once.
 */
#include "app/l10n/message_pattern.h"

namespace l10n {

QString compose(MessagePattern pattern, std::initializer_list<QString> arguments) {
    const auto pieceText = [&](const MessagePiece& piece) {
        // Indexes count from 0, so with two arguments 1 is the highest allowed; release builds do
        // not check this.
        Q_ASSERT(piece.argument < static_cast<int>(arguments.size()));
        return piece.argument < 0 ? piece.text : QStringView(arguments.begin()[piece.argument]);
    };
    qsizetype length = 0;
    for (const MessagePiece& piece : pattern) length += pieceText(piece).size();
    QString result;
    result.reserve(length);
    for (const MessagePiece& piece : pattern) result += pieceText(piece);
    return result;
}

}  // namespace l10n
