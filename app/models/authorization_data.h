#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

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

}  // namespace corvala
