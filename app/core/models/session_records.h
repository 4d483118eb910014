#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

// The session and what is read from it: the signed-in user, the domain and the
// tokens in use.

namespace corvala {

// The session: the claims of the PBX access token, the tokens themselves and
// the password typed at sign-in. The token refresh replaces the tokens in
// place, so holders compare sessions by identity; the record has no value
// equality on purpose.
struct AuthorizationData {
    std::string userName{};
    std::string userDisplayName{};
    std::int64_t userId = 0;
    std::int64_t userType = 0;
    std::string domainName{};
    std::int64_t domainAccountId = 0;
    std::int64_t domainId = 0;
    bool isRoot = false;
    std::optional<std::string> token{};
    std::optional<std::string> refreshToken{};
    bool isReadOnly = false;
    bool isSupervisor = false;
    bool isOperator = false;
    // Held for the session only (the service-bus sign-in asks for it): it has
    // no JSON key, so it is never stored and never reaches another window.
    std::optional<std::string> password{};
    std::optional<std::int64_t> tariffCategoryId{};
    std::optional<std::string> applicationProxy{};  // file-transfer relay, "host:port"

    // Reads the access token's claims or a session written by toJson().
    static AuthorizationData fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    // Tokens and password show only whether they are there.
    std::string toString() const;
};

// The signed-in user as the screens see it.
struct AppUser {
    bool anon = true;
    std::string userName = "???";
    std::string userDisplayName = "???";
    std::int64_t userId = 0;
    std::int64_t userType = 0;
    bool isRoot = false;
    bool isSupervisor = false;
    bool isOperator = false;

    static AppUser signedOut() { return {}; }
    static AppUser fromSession(const AuthorizationData& session);

    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const AppUser&, const AppUser&) = default;
};

// The signed-in user's PBX domain.
struct Domain {
    std::string domainName = "???";
    std::int64_t domainAccountId = 0;
    std::int64_t domainId = 0;

    static Domain signedOut() { return {}; }
    static Domain fromSession(const AuthorizationData& session);

    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const Domain&, const Domain&) = default;
};

// The tokens in use: the PBX API's access and refresh token (copied from the
// session) and the service-bus access token of the maker's auth service. No
// JSON form: the tokens are never written anywhere from here.
struct TokenControl {
    std::optional<std::string> nimboApiToken{};
    std::optional<std::string> nimboApiRefreshToken{};
    std::optional<std::string> pellixToken{};

    // Shows only which tokens are there.
    std::string toString() const;
    friend bool operator==(const TokenControl&, const TokenControl&) = default;
};

}  // namespace corvala
