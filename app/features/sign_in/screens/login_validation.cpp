/*
 * Picks the single error a login field shows; emptiness is tested before the server's mark, so an
 * empty field that is also marked reports only that it is empty.
 */
#include "app/features/sign_in/screens/login_validation.h"

#include "app/core/utils/display_values.h"

namespace corvala::auth {

std::optional<QString> loginFieldError(const l10n::CorvalaLocalizations& texts, const QString& label, bool required,
                                       const QString& text, const std::optional<QString>& serverMark) {
    if (!required) return std::nullopt;
    if (auto empty = utils::validateIfEmpty(texts, text, label)) return empty;
    return serverMark;
}

}  // namespace corvala::auth
