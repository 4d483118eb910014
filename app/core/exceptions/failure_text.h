#pragma once

#include <QString>

#include <exception>
#include <optional>

#include "app/core/l10n/corvala_localizations.h"

namespace corvala {

// What the user reads about a failure, in the texts' language: a screen
// catches one type and asks here. A registration failure gives its status and
// reason, a refusal of the PBX API or the service bus its status, a REST
// failure without an answer "Error connecting to " and the API's base address
// (not localised); anything else, REST refusals without a status included,
// the general system-error text. A screen with words of its own for a kind
// (the sign-in's field errors and captcha, the home screen's failed exit)
// picks those before it asks here.
QString failureText(const l10n::CorvalaLocalizations& texts, const std::exception& failure,
                    const QString& apiBaseAddress);

// The places that word some kinds their own way.
enum class FailurePlace {
    // Any screen: the texts above.
    general,
    // A sign-in typed by the user: a refusal with field errors is shown as
    // marks on the form, not told; a PBX that keeps moving its endpoint
    // cannot be reached.
    signIn,
    // The automatic sign-in: as signIn, but a refusal that sends a captcha
    // picture is "Unable to authenticate using saved data: captcha is required".
    automaticSignIn,
    // The captcha's reload: a refusal with a status is "Captcha is required,
    // cannot auto-login"; any other failure is not told.
    captchaReload,
};

// The text for the place; none when the place tells nothing of the failure.
std::optional<QString> failureText(const l10n::CorvalaLocalizations& texts, const std::exception_ptr& failure,
                                   const QString& apiBaseAddress, FailurePlace place);

}  // namespace corvala
