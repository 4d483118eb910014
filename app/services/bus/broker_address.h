#pragma once

#include <optional>
#include <string>

namespace corvala {

// The credentials used when the broker URL carries no user and password of
// its own.
struct BrokerCredentials {
    std::string user;
    std::string password;
};

// Where and as whom the app meets the domain's AMQP broker.
struct BrokerAddress {
    bool tls = false;
    std::string host;
    int port = 0;
    std::string virtualHost;
    std::string user;
    std::string password;

    friend bool operator==(const BrokerAddress&, const BrokerAddress&) = default;
};

// Reads the domain's broker URL. The whole text is lower-cased, user and
// password included, as the PBX hands them out. User information that a URL
// cannot carry as written (a password with "#", "?" or "%", a user with "/")
// is all before the URL's one "@", split at ":"; without user information
// the fallback credentials apply. Nothing when the URL is empty or cannot be
// read.
std::optional<BrokerAddress> brokerAddress(const std::string& rabbitUrl, const BrokerCredentials& fallback);

// The URL as it may be logged: without its user information, which runs to
// its last "@" (never less than brokerAddress takes for it).
std::string withoutUserInfo(const std::string& url);

}  // namespace corvala
