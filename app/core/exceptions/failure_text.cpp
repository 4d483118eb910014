#include "app/core/exceptions/failure_text.h"

#include "app/core/exceptions/app_exceptions.h"
#include "app/core/l10n/corvala_localizations.h"
#include "nimbo_api/errors.h"

namespace corvala {

QString failureText(const std::exception& failure, const QString& apiBaseAddress) {
    const auto texts = l10n::CorvalaLocalizations::current();
    if (const auto* registration = dynamic_cast<const SipRegException*>(&failure)) {
        return texts.loginSipRegisterErrorCodeDetailedDetailed(
            QString::fromStdString(platform::enumText(registration->code())),
            QString::fromStdString(registration->reason()));
    }
    if (const auto* refusal = dynamic_cast<const nimbo::ApiReturnedCodeException*>(&failure)) {
        return texts.loginErrorLoadingDataFromApiErorrCodeField(refusal->statusCode());
    }
    if (const auto* refusal = dynamic_cast<const nimbo::ApiReturnedPellixException*>(&failure)) {
        return texts.pellixApiError(refusal->statusCode());
    }
    if (dynamic_cast<const nimbo::RequestInternalError*>(&failure)) {
        return QStringLiteral("Error connecting to ") + apiBaseAddress;
    }
    return texts.apiSystemErrorDuringAuthenticationPleaseContactDeveloper();
}

}  // namespace corvala
