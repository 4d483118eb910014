/*
 * Finds the sentence a user reads about a failure by testing the exception's dynamic type against
 * a fixed sequence of classes. The overload for an exception_ptr rethrows it to get at the object,
 * and textAt then chooses the wording for the place. Both sign-in places go through signInText,
 * which settles two kinds itself and hands the rest to the plain overload. An empty optional means
 * that nothing is told, whereas the plain overload has a text for every failure.
 */
#include "app/core/exceptions/failure_text.h"

#include "app/core/exceptions/app_exceptions.h"
#include "nimbo_api/errors.h"

namespace corvala {
namespace {

QString connectingTo(const QString& apiBaseAddress) { return QStringLiteral("Error connecting to ") + apiBaseAddress; }

std::optional<QString> signInText(const l10n::CorvalaLocalizations& texts, const std::exception& failure,
                                  const QString& apiBaseAddress, bool automatic) {
    // A refusal with details is settled here and must not reach failureText, which cannot stay
    // silent. It gives a text only when the sign-in is automatic and getOtherError finds
    // "captcha_image".
    if (const auto* refusal = dynamic_cast<const nimbo::ApiReturnedCodeWithDetailsException*>(&failure)) {
        if (!automatic || !refusal->getOtherError("captcha_image")) return std::nullopt;
        return texts.loginUnableToAuthenticateUsingSavedDataCaptchaIsRequired();
    }
    if (dynamic_cast<const nimbo::ApiRedirectException*>(&failure)) return connectingTo(apiBaseAddress);
    return failureText(texts, failure, apiBaseAddress);
}

std::optional<QString> textAt(const l10n::CorvalaLocalizations& texts, const std::exception& failure,
                              const QString& apiBaseAddress, FailurePlace place) {
    switch (place) {
        case FailurePlace::general: return failureText(texts, failure, apiBaseAddress);
        case FailurePlace::signIn: return signInText(texts, failure, apiBaseAddress, false);
        case FailurePlace::automaticSignIn: return signInText(texts, failure, apiBaseAddress, true);
        case FailurePlace::captchaReload:
            if (!dynamic_cast<const nimbo::ApiReturnedCodeException*>(&failure)) return std::nullopt;
            return texts.apiCaptchaIsRequiredCannotAutologin();
    }
    // Each case returns, so only a value outside the enumerators gets here; it is worded as for
    // general.
    return failureText(texts, failure, apiBaseAddress);
}

}  // namespace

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
    if (dynamic_cast<const nimbo::RequestInternalError*>(&failure)) return connectingTo(apiBaseAddress);
    return texts.apiSystemErrorDuringAuthenticationPleaseContactDeveloper();
}

std::optional<QString> failureText(const l10n::CorvalaLocalizations& texts, const std::exception_ptr& failure,
                                   const QString& apiBaseAddress, FailurePlace place) {
    try {
        // The pointer must not be null: std::rethrow_exception requires one that holds an
        // exception.
        std::rethrow_exception(failure);
    } catch (const std::exception& error) {
        return textAt(texts, error, apiBaseAddress, place);
    } catch (...) {
        // A thrown object that is no std::exception has no type to test. The plain std::exception
        // put in its place matches none of the casts, so it ends as the system-error text, or as
        // none for captchaReload.
        return textAt(texts, std::exception(), apiBaseAddress, place);
    }
}

}  // namespace corvala
