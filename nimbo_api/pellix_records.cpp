#include "nimbo_api/pellix_records.h"

#include <functional>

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

std::string AuthRequest::toString() const { return textForm(toJson(), {"password", "client_secret", "refresh_token"}); }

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

std::string SuccessfulAuthResponse::toString() const { return textForm(toJson(), {"accessToken"}); }

}  // namespace nimbo

namespace {

template <class T>
void combine(std::size_t& seed, const T& value) {
    seed ^= std::hash<T>{}(value) + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2);
}

}  // namespace

std::size_t std::hash<nimbo::AuthRequest>::operator()(const nimbo::AuthRequest& request) const noexcept {
    std::size_t seed = 0;
    for (const auto* field : {&request.grantType, &request.clientId, &request.username, &request.password,
                              &request.clientSecret, &request.domain, &request.refreshToken}) {
        combine(seed, *field);
    }
    return seed;
}

std::size_t std::hash<nimbo::SuccessfulAuthResponse>::operator()(
    const nimbo::SuccessfulAuthResponse& response) const noexcept {
    std::size_t seed = 0;
    combine(seed, response.accessToken);
    combine(seed, response.tokenType);
    combine(seed, response.expiresIn);
    return seed;
}
