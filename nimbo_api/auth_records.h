#pragma once

// Sign-in records. Unlike the rest of the API their keys are in snake case.

#include <cstddef>
#include <optional>
#include <string>

#include "nimbo_api/json.h"
#include "nimbo_api/record_hash.h"

namespace nimbo {

// Reply of the sign-in, the captcha reload and the token refresh.
struct AuthData {
    std::optional<double> userId{};  // "user_id"; the sign-in fails without it
    bool isSupervisor = false;
    bool isRoot = false;
    std::optional<double> userType{};
    bool readOnly = false;
    std::string captchaImage{};  // base64, possibly behind a data-URL header; "" when no captcha is asked
    std::string hash{};          // SIP digest credential; "" means register with the typed password
    std::string node{};
    std::string token{};
    std::string refreshToken{};

    static AuthData fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;  // tokens and the digest masked
    friend bool operator==(const AuthData&, const AuthData&) = default;
    std::size_t hashCode() const;
};

// Body of POST /auth, sent form-encoded without the keys that are none.
struct AuthPost_RequestBody {
    std::optional<std::string> username{};
    std::optional<std::string> password{};
    std::optional<std::string> domain{};
    std::optional<std::string> captcha{};
    std::optional<std::string> fingerprint{};

    static AuthPost_RequestBody fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;  // password masked
    friend bool operator==(const AuthPost_RequestBody&, const AuthPost_RequestBody&) = default;
    std::size_t hashCode() const;
};

// Body of POST /auth/refresh_token, sent form-encoded like the sign-in.
struct RefreshTokenRequest {
    std::optional<std::string> refreshToken{};
    std::optional<std::string> fingerprint{};

    static RefreshTokenRequest fromJson(const Json& json);
    Json toJson() const;
    std::string toString() const;  // token masked
    friend bool operator==(const RefreshTokenRequest&, const RefreshTokenRequest&) = default;
    std::size_t hashCode() const;
};

}  // namespace nimbo

template <>
struct std::hash<nimbo::AuthData> : nimbo::RecordHasher<nimbo::AuthData> {};
template <>
struct std::hash<nimbo::AuthPost_RequestBody> : nimbo::RecordHasher<nimbo::AuthPost_RequestBody> {};
template <>
struct std::hash<nimbo::RefreshTokenRequest> : nimbo::RecordHasher<nimbo::RefreshTokenRequest> {};
