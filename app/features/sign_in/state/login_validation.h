#pragma once

// The checks of the login form's fields, for the fields on screen and for the
// sign-in that decides whether the form may go to the PBX.

#include <QImage>
#include <QString>
#include <optional>

#include "app/core/l10n/corvala_localizations.h"

namespace corvala::auth {

// The error line of a login field: none for a field that is not required;
// "Field <label> cannot be empty" (in sentence case) for an empty one;
// otherwise the server's mark on it, if any.
std::optional<QString> loginFieldError(const l10n::CorvalaLocalizations& texts, const QString& label, bool required,
                                       const QString& text, const std::optional<QString>& serverMark);

// The captcha picture of base64 text, bare or as a data URL (the part after
// the last comma); none for none, for text that is not base64 and for bytes
// that are no picture.
std::optional<QImage> captchaPicture(const std::optional<QString>& image);

}  // namespace corvala::auth
