#pragma once

// The SIP registration of a sign-in: what the account configuration gets
// from the signed-in user. The waits are the SIP port's (sip_registration_port.h).

#include <string>

namespace corvala {
class ConfigDocument;
}

namespace corvala::auth {

// Who the sign-in registers.
struct SipIdentity {
    std::string username;
    std::string domain;
    std::string password;
    // The digest credential of the PBX's sign-in reply; "" registers with the password.
    std::string hash;
    // The proxy field, trimmed; "" for none.
    std::string proxy;
};

// Writes the identity, its one credential and the proxy list into the
// account configuration, leaving every other member as it is.
void fillAccountConfig(ConfigDocument& account, const SipIdentity& who, const std::string& transport);

}  // namespace corvala::auth
