// The deployment file: the PBX hosts and, when the deployment has one, its
// own event bus account.
#include "app/features/sign_in/state/deployment.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace corvala::auth {
namespace {

// The two bus keys count as a pair. Both as text give an account, neither gives nullopt, and one
// alone or a number as the user makes fromText throw instead of reading the file without an
// account.
TEST(Deployment, AnEventBusAccountIsNamedWhole) {
    // The braces are left out so that a case can append its keys. Those start with a comma for
    // that reason, and an empty text still leaves valid JSON.
    const std::string hosts = R"("testDomains": [], "testApiHost": "t.example", "productionApiHost": "p.example")";
    struct Case {
        const char* situation;
        std::string keys;
        std::optional<BusAccount> account;
        bool refused;
    };
    const Case cases[] = {
        {"no account: the settings' stands", "", std::nullopt, false},
        {"an account", R"(, "busUser": "ops", "busPassword": "s3cret")", BusAccount{"ops", "s3cret"}, false},
        {"a user without a password", R"(, "busUser": "ops")", std::nullopt, true},
        {"a password without a user", R"(, "busPassword": "s3cret")", std::nullopt, true},
        {"a user that is no text", R"(, "busUser": 7, "busPassword": "s3cret")", std::nullopt, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        const std::string text = "{" + hosts + c.keys + "}";
        if (c.refused) {
            EXPECT_THROW(Deployment::fromText(text, "deployment.json"), DeploymentError);
            // Reading a refused text again below would throw outside EXPECT_THROW and end the
            // test.
            continue;
        }
        const Deployment read = Deployment::fromText(text, "deployment.json");
        EXPECT_EQ(read.busAccount, c.account);
        EXPECT_EQ(read.productionApiHost, "p.example");
    }
}

}  // namespace
}  // namespace corvala::auth
