/*
 * Defines a plain value holding a user's identity and roles, compared member by member.
 */
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace corvala {

// A forward declaration is enough for a reference parameter.
struct AuthorizationData;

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

}  // namespace corvala
