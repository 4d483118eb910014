#pragma once

#include <optional>
#include <string>

namespace corvala {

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
