/*
 * Reads and writes the sign-in request and its reply, and makes log texts of them with the secrets
 * masked. Masking works on the output of toJson(), so the keys given to textForm() must be spelled
 * as toJson() writes them. Both records hash all the fields that their defaulted equality
 * compares.
 */
#include "nimbo_api/pellix_records.h"

#include "nimbo_api/field_reader.h"

namespace nimbo {

AuthRequest AuthRequest::fromJson(const Json& json) {
    const FieldReader r(json, "AuthRequest");
    return AuthRequest{
        .grantType = r.optionalText("grantType"),
        .clientId = r.optionalText("client_id"),
        .username = r.optionalText("username"),
        .password = r.optionalText("password"),
        .clientSecret = r.optionalText("client_secret"),
        .domain = r.optionalText("domain"),
        .refreshToken = r.optionalText("refresh_token"),
    };
}

// Holds the password and tokens in plain text; toString() is the form for logs.
Json AuthRequest::toJson() const {
    return Json::object({
        {"grantType", nullable(grantType)},
        {"client_id", nullable(clientId)},
        {"username", nullable(username)},
        {"password", nullable(password)},
        {"client_secret", nullable(clientSecret)},
        {"domain", nullable(domain)},
        {"refresh_token", nullable(refreshToken)},
    });
}

// A key that textForm() does not find is skipped without an error, so a renamed key must change
// here too. A null stays null, which shows that the field was not set.
std::string AuthRequest::toString() const { return textForm(toJson(), {"password", "client_secret", "refresh_token"}); }

std::size_t AuthRequest::hashCode() const {
    return recordHash<AuthRequest>(grantType, clientId, username, password, clientSecret, domain, refreshToken);
}

SuccessfulAuthResponse SuccessfulAuthResponse::fromJson(const Json& json) {
    const FieldReader r(json, "SuccessfulAuthResponse");
    return SuccessfulAuthResponse{
        .accessToken = r.text("access_token"),
        .tokenType = r.text("token_type"),
        .expiresIn = r.integer("expires_in"),
    };
}

Json SuccessfulAuthResponse::toJson() const {
    return Json::object({{"accessToken", accessToken}, {"tokenType", tokenType}, {"expiresIn", expiresIn}});
}

// The key is "accessToken", as written, not "access_token", as read.
std::string SuccessfulAuthResponse::toString() const { return textForm(toJson(), {"accessToken"}); }

std::size_t SuccessfulAuthResponse::hashCode() const {
    return recordHash<SuccessfulAuthResponse>(accessToken, tokenType, expiresIn);
}

}  // namespace nimbo
