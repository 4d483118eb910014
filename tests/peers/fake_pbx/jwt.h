#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace peers::fake_pbx {

// A compact JWT signed with HMAC-SHA256: base64url(header) "." base64url(claims) "." signature.
// A non-empty `kid` names the signing key in the header.
std::string signJwt(const nlohmann::ordered_json& claims, const std::string& secret, const std::string& kid = {});

}  // namespace peers::fake_pbx
