#pragma once

#include <QString>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/state/declare.h"

namespace corvala::auth {

// A deployment file that is missing, is not JSON or lacks one of its keys.
class DeploymentError : public platform::Error {
public:
    using platform::Error::Error;
};

// Who the app is on the domain's event bus broker when the broker's address
// names nobody.
struct BusAccount {
    std::string user;
    std::string password;

    friend bool operator==(const BusAccount&, const BusAccount&) = default;
};

// Which PBX API a typed domain signs in to: a few test domains go to the
// operator's test PBX, every other domain to the production one; and, when
// the deployment has one, its own event bus account. These are the
// operator's values, so they are read from "deployment.json" beside the
// executable, or from the file that CORVALA_DEPLOYMENT_FILE names (tests, the
// local demo). A host may carry ":port".
struct Deployment {
    static constexpr const char* fileVariable = "CORVALA_DEPLOYMENT_FILE";
    static constexpr const char* fileName = "deployment.json";

    std::vector<std::string> testDomains;
    std::string testApiHost;
    std::string productionApiHost;
    // None: the settings busUser and busPassword (the PBX's defaults) stand.
    std::optional<BusAccount> busAccount;

    // {"testDomains": [texts], "testApiHost": text, "productionApiHost": text,
    // and optionally "busUser": text, "busPassword": text, both or neither};
    // throws DeploymentError otherwise.
    static Deployment fromFile(const std::filesystem::path& file);
    // The same from the file's text; `origin` names the file in the error.
    static Deployment fromText(std::string_view text, const std::string& origin);
    // The file of the environment variable, else the one beside the executable.
    static Deployment ofApplication();

    // The host for a domain as the user typed it (blanks around it ignored).
    const std::string& apiHostFor(const QString& domain) const;
};

// The bus account of the deployment the session signed in with; set by each
// sign-in before the session is, read by the event bus.
inline const auto deployedBusAccountProvider =
    platform::state::cell(std::optional<BusAccount>(), {.name = "deployedBusAccountProvider"});

}  // namespace corvala::auth
