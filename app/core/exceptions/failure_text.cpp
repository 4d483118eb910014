#include "app/core/exceptions/failure_text.h"

#include "app/core/exceptions/app_exceptions.h"
#include "nimbo_api/errors.h"

namespace corvala {

QString failureText(const l10n::CorvalaLocalizations& texts, const std::exception& failure,
                    const QString& apiBaseAddress) {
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
