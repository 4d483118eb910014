/*
 * Holds the name and ids of a PBX domain, taken from a session or left at the defaults when nobody
 * is signed in.
 */
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace corvala {

// A forward declaration is enough for a reference parameter and spares includers that header.
struct AuthorizationData;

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

}  // namespace corvala
