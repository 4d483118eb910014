#pragma once

#include <QString>

#include <exception>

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

}  // namespace corvala
