#pragma once

// Records of the service-bus sign-in (POST /auth/token).

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "nimbo_api/json.h"
#include "nimbo_api/record_hash.h"

namespace nimbo {

// What the app sends: every key in this order, a field that is none as null.
struct AuthRequest {
    std::optional<std::string> grantType{};  // "grantType"
    std::optional<std::string> clientId{};   // "client_id"
    std::optional<std::string> username{};
    std::optional<std::string> password{};
    std::optional<std::string> clientSecret{};  // "client_secret"
    std::optional<std::string> domain{};
    std::optional<std::string> refreshToken{};  // "refresh_token"

    static AuthRequest fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;  // password, secret and token masked
    friend bool operator==(const AuthRequest&, const AuthRequest&) = default;
    std::size_t hashCode() const;
};

// The service bus's reply. Missing or null keys give "" and 0; a value of
// another JSON type fails the reply. Written (by nothing in the app) with the
// keys "accessToken", "tokenType" and "expiresIn".
struct SuccessfulAuthResponse {
    std::string accessToken{};   // "access_token"
    std::string tokenType{};     // "token_type"
    std::int64_t expiresIn = 0;  // "expires_in"

    static SuccessfulAuthResponse fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;  // token masked
    friend bool operator==(const SuccessfulAuthResponse&, const SuccessfulAuthResponse&) = default;
    std::size_t hashCode() const;
};

}  // namespace nimbo

template <>
struct std::hash<nimbo::AuthRequest> : nimbo::RecordHasher<nimbo::AuthRequest> {};
template <>
struct std::hash<nimbo::SuccessfulAuthResponse> : nimbo::RecordHasher<nimbo::SuccessfulAuthResponse> {};
