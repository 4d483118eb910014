/*
 * Issues, checks and ends the fake's sign-in tokens. issue() files each pair under both its access
 * and its refresh token, and the other methods find it again through one of the two maps. The
 * access map decides what is live: a token that is absent there is refused however good its
 * signature is.
 */
#include "token_store.h"

#include <openssl/rand.h>

#include <cstdio>
#include <stdexcept>
#include <vector>

#include "jwt.h"

namespace peers::fake_pbx {

namespace {

std::int64_t nowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

}  // namespace

std::string randomHex(int bytes) {
    std::vector<unsigned char> random(static_cast<size_t>(bytes));
    if (RAND_bytes(random.data(), bytes) != 1) throw std::runtime_error("no random bytes");
    std::string hex;
    for (unsigned char byte : random) {
        // Two hex digits and the terminating null.
        char pair[3];
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

TokenStore::TokenStore() : secret_(randomHex(32)) {}

TokenStore::Grant TokenStore::issue(int userId, nlohmann::ordered_json claims) {
    const std::int64_t now = nowSeconds();
    Grant grant;
    grant.userId = userId;
    grant.expiresAt = now + lifetime_.count();
    claims["exp"] = grant.expiresAt;
    claims["iat"] = now;
    // A random id keeps two tokens apart that one user gets in the same second; otherwise they
    // would be equal and share one map key.
    claims["jti"] = randomHex(16);
    grant.accessToken = signJwt(claims, secret_);
    grant.refreshToken = randomHex(32);
    byAccessToken_[grant.accessToken] = grant;
    byRefreshToken_[grant.refreshToken] = grant;
    return grant;
}

std::optional<TokenStore::Grant> TokenStore::check(const std::string& accessToken) const {
    const auto found = byAccessToken_.find(accessToken);
    // The expiry second itself counts as stale, so a lifetime of 0 fails at once.
    if (found == byAccessToken_.end() || found->second.expiresAt <= nowSeconds()) return std::nullopt;
    return found->second;
}

std::optional<int> TokenStore::redeem(const std::string& refreshToken) {
    const auto found = byRefreshToken_.find(refreshToken);
    if (found == byRefreshToken_.end()) return std::nullopt;
    // Read before the erase, which invalidates the iterator.
    const int userId = found->second.userId;
    byRefreshToken_.erase(found);
    return userId;
}

void TokenStore::revoke(const std::string& accessToken) {
    const auto found = byAccessToken_.find(accessToken);
    if (found == byAccessToken_.end()) return;
    // The refresh token's text lives in the entry erased next, so this goes first.
    byRefreshToken_.erase(found->second.refreshToken);
    byAccessToken_.erase(found);
}

void TokenStore::expireAll() {
    byAccessToken_.clear();
}

std::string TokenStore::serviceBusToken(nlohmann::ordered_json claims) const {
    const std::int64_t now = nowSeconds();
    claims["exp"] = now + lifetime_.count();
    claims["iat"] = now;
    // The bus's messages are headed by the kid of this token.
    return signJwt(claims, secret_, "demo-process");
}

}  // namespace peers::fake_pbx
