/*
 * Decides which error a login field shows and whether the form may be submitted. loginFieldError
 * and formValid apply the same rule to required fields, empty or marked by the server, so they
 * have to change together.
 */
#include "app/features/sign_in/state/login_validation.h"

#include <algorithm>
#include <stdexcept>

#include "app/core/utils/display_values.h"
#include "app/features/sign_in/state/login_state.h"

namespace corvala::auth {

std::optional<QString> loginFieldError(const l10n::CorvalaLocalizations& texts, const QString& label, bool required,
                                       const QString& text, const std::optional<QString>& serverMark) {
    // An optional field shows no error, even with a server mark.
    if (!required) return std::nullopt;
    // Emptiness is reported ahead of the server's mark.
    if (auto empty = utils::validateIfEmpty(texts, text, label)) return empty;
    return serverMark;
}

std::optional<QImage> captchaPicture(const std::optional<QString>& image) {
    try {
        return utils::imageFromBase64(image);
    } catch (const std::invalid_argument&) {
        // A picture that cannot be decoded counts as none, so formValid does not ask for an answer
        // to it.
        return std::nullopt;
    }
}

bool LoginState::marked(LoginErrorTypes member) const {
    return std::find(fieldErrors.begin(), fieldErrors.end(), member) != fieldErrors.end();
}

bool LoginState::formValid(bool popup) const {
    if (autoLogin && !popup) return false;  // the login screen shows no form meanwhile
    // A required field fails as its error line would show: empty, or marked by the server.
    const auto fails = [this](const QString& text, LoginErrorTypes member) { return text.isEmpty() || marked(member); };
    if (fails(domain, LoginErrorTypes::domain) || fails(username, LoginErrorTypes::username) ||
        fails(password, LoginErrorTypes::password)) {
        return false;
    }
    // A missing answer is treated as empty text, which fails while a picture is shown.
    return !captchaPicture(captchaImage) || !fails(captchaText.value_or(QString()), LoginErrorTypes::captcha);
}

}  // namespace corvala::auth
