#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace nimbo {

// What Api reads from and writes to the window's state. The app implements it
// over its state handles; tests implement it with plain fields.
class ApiEnvironment {
public:
    virtual ~ApiEnvironment() = default;

    // "https://" + the PBX API endpoint + "/webapi".
    virtual std::string nimboApiBaseUrl() = 0;
    // Moves the PBX API to another host (the bare host of a 307 reply's location).
    virtual void setEndpoint(const std::string& host) = 0;
    virtual std::optional<std::string> nimboApiToken() = 0;
    virtual std::optional<std::string> pellixToken() = 0;
    // The service-bus address of the current domain settings; "" without them.
    virtual std::string pellixUrl() = 0;
    // The signed-in user's domain name.
    virtual std::string domainName() = 0;
    // How many users the domain settings count; none before they came.
    virtual std::optional<std::int64_t> domainUsers() = 0;
    // Sent with the sign-in and every renewal.
    virtual std::string fingerprint() = 0;
    // The refresh token of the signed-in session; none when nobody is signed in.
    virtual std::optional<std::string> refreshToken() = 0;
    // Writes renewed tokens into the current session, without telling its
    // watchers, and into the token record.
    virtual void storeRenewedTokens(const std::string& token, const std::string& refreshToken) = 0;
};

}  // namespace nimbo
