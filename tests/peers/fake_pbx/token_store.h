#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

namespace peers::fake_pbx {

// Access and refresh tokens that the fake has issued. An access token is a JWT
// whose "exp" is its issue time plus the lifetime in force; it is stale once
// that time has passed, after a sign-out, or after a test expired all tokens.
// A refresh token can be used once: the refresh replaces it with a new pair.
// Not locked: its owner serialises the calls.
class TokenStore {
public:
    struct Grant {
        int userId = 0;
        std::string accessToken;
        std::string refreshToken;
        std::int64_t expiresAt = 0;  // seconds since 1970
    };

    TokenStore();

    // Lifetime of the access tokens issued from now on; zero or less gives
    // tokens that are stale from the start.
    void setLifetime(std::chrono::seconds lifetime) { lifetime_ = lifetime; }
    std::chrono::seconds lifetime() const { return lifetime_; }

    // A new pair whose access token carries `claims` and the time claims.
    Grant issue(int userId, nlohmann::ordered_json claims);
    // The grant of a live access token; none for a stale or unknown one.
    std::optional<Grant> check(const std::string& accessToken) const;
    // Uses up a refresh token: the user it was issued to, or none.
    std::optional<int> redeem(const std::string& refreshToken);
    // Ends the pair of that access token (sign-out).
    void revoke(const std::string& accessToken);
    // Makes every access token issued so far stale; refresh tokens stay usable.
    void expireAll();

    // A signed token for the service bus, its header's kid "demo-process"; it is not kept.
    std::string serviceBusToken(nlohmann::ordered_json claims) const;

private:
    std::chrono::seconds lifetime_{3600};
    std::string secret_;
    std::map<std::string, Grant> byAccessToken_;
    std::map<std::string, Grant> byRefreshToken_;
};

// Random bytes as lower-case hex text.
std::string randomHex(int bytes);

}  // namespace peers::fake_pbx
