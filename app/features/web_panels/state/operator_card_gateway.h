#pragma once

// The operator card's sign-in page and the script that tells when its page
// is ready.

#include <optional>
#include <string>

namespace corvala {

// What the card server's login form is posted with.
struct CardLogin {
    std::string userName;
    std::optional<std::string> password;
    std::string domainName;
};

// A page that posts the login form to `action` as soon as it has loaded. The
// password goes as the lower-case hex MD5 of user name, ":CallManager:" and
// password ("CallManager" is the card server's realm word). Every value is
// escaped for its attribute. The page carries a password equivalent: it must
// reach no log.
std::string cardGatewayPage(const std::string& action, const CardLogin& login);

// Posts {"internalEvent": "ready"} through the page bridge once the page has
// an element of class hero-panel, at once or when one appears.
std::string cardReadinessScript();

}  // namespace corvala
