#pragma once

#include <QString>
#include <optional>

#include "app/core/l10n/corvala_localizations.h"

namespace corvala::auth {

// The error line of a login field: none for a field that is not required;
// "Field <label> cannot be empty" (in sentence case) for an empty one;
// otherwise the server's mark on it, if any.
std::optional<QString> loginFieldError(const l10n::CorvalaLocalizations& texts, const QString& label, bool required,
                                       const QString& text, const std::optional<QString>& serverMark);

}  // namespace corvala::auth
