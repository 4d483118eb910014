/*
 * Checks a form field, treating absent and empty text alike; whitespace alone counts as filled.
 */
#include "app/utils/validate_if_empty.h"

#include "app/l10n/corvala_localizations.h"

namespace utils {

std::optional<QString> validateIfEmpty(const std::optional<QString>& text, const QString& fieldName) {
    if (text && !text->isEmpty()) return std::nullopt;
    // Lowers the field name inside the message too.
    QString message = l10n::CorvalaLocalizations::current().emptyError(fieldName).toLower();
    if (!message.isEmpty()) message[0] = message[0].toUpper();
    return message;
}

}  // namespace utils
