// The service-bus sign-in of operators against the fake PBX's service-bus endpoint.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/session/account/domain.h"
#include "app/session/account/pellix.h"
#include "nimbo_api/errors.h"
#include "tests/support/api_log_capture.h"
#include "tests/support/state_fixture.h"

using namespace std::chrono_literals;
using corvala::pellixAuthProvider;

namespace {

using SignIn = platform::state::AsyncValue<std::optional<nimbo::SuccessfulAuthResponse>>;

// Signs accounts in against the fake PBX and compares two things: the outcome held by the sign-in
// provider and the token requests the PBX received. Most tests first script the PBX with a rule
// and then sign in through signInAndSettle, which moves the test clock and waits for the outcome.
// Rules must be in place before that, because the domain settings decide whether and where a token
// is requested.
class PellixSignInTest : public test_support::StateTestBase {
protected:
    // The token notifier follows the service-bus sign-in from its start.
    void SetUp() override {
        StateTestBase::SetUp();
        // The callback does nothing; holding the subscription is what keeps the token notifier at
        // work during the test.
        tokens_ = scope_.listen(corvala::tokenProvider, [](const corvala::TokenControl&) {});
    }

    // Signs in, lets the domain settings arrive and waits for the service-bus outcome.
    SignIn signInAndSettle(const peers::FakePbx::Account& account = peers::FakePbx::kOperator) {
        signIn(account);
        // The domain settings are requested two seconds after the sign-in, and the service-bus
        // sign-in depends on them. Moving the test clock saves the real wait, and the loop after
        // it covers the network part.
        clock_.advance(2s);
        test_support::waitUntil([&] { return !scope_.read(pellixAuthProvider).isLoading(); });
        return scope_.read(pellixAuthProvider);
    }

    std::vector<peers::fake_pbx::Request> serviceBusRequests() {
        auto requests = pbx().requests();
        // The PBX also records requests of the ordinary sign-in, so everything but the token path
        // is dropped.
        std::erase_if(requests, [](const auto& r) { return r.path != "/pellix/auth/token"; });
        return requests;
    }

    // Domain settings with these service-bus fields (everything else empty).
    void serveDomainSettings(int s112Type, const std::string& rabbitUrl, const std::string& pellixUrl) {
        peers::fake_pbx::ScriptRule rule;
        rule.method = "GET";
        rule.path = "/webapi/domain/settings";
        rule.body = nimbo::Json{{"domainName", peers::FakePbx::kDomain},
                                {"s112Type", s112Type},
                                {"s112Url", "https://" + pbx().endpoint() + "/s112/card"},
                                {"s112", {{"rabbitUrl", rabbitUrl}, {"pellixUrl", pellixUrl}}}}
                        .dump();
        pbx().addRule(rule);
    }

    std::string pellixBase() { return "https://" + pbx().endpoint() + "/pellix"; }

    platform::state::Subscription tokens_;
};

TEST_F(PellixSignInTest, OperatorGetsTheServiceBusTokenFromItsSevenKeyRequest) {
    const SignIn outcome = signInAndSettle();
    // Two levels are tested: the outer value says that the provider finished with data, the inner
    // one that a sign-in took place at all. The inner one is empty for users who do not qualify.
    ASSERT_TRUE(outcome.value && *outcome.value);
    EXPECT_FALSE((*outcome.value)->accessToken.empty());
    EXPECT_EQ(scope_.read(corvala::tokenProvider).pellixToken, (*outcome.value)->accessToken);

    const auto requests = serviceBusRequests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json; charset=utf-8");
    EXPECT_EQ(requests[0].header("Authorization"), "");
    // The body is compared as text, so the order of the keys and the explicit nulls are part of
    // what the test fixes.
    EXPECT_EQ(requests[0].body,
              R"({"grantType":"domain_credentials","client_id":null,"username":"operator","password":"demo",)"
              R"("client_secret":null,"domain":"demo.pbx.test","refresh_token":null})");
}

TEST_F(PellixSignInTest, NobodyButAnOperatorOfAConfiguredDomainSignsIn) {
    struct Case {
        const char* name;
        peers::FakePbx::Account account;
        int s112Type;
        bool rabbit;
    };
    // Each row breaks one condition and keeps the others: the operator role, s112Type 2 and a
    // broker address. A failing row therefore names the condition that is no longer checked.
    const Case cases[] = {
        {"not an operator", peers::FakePbx::kSupervisor, 2, true},
        {"another s112Type", peers::FakePbx::kOperator, 1, true},
        {"no broker address", peers::FakePbx::kOperator, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rules and requests outlive a round of the loop; without clearing them, the previous
        // row's settings could answer this one.
        pbx().clearRules();
        pbx().clearRequests();
        serveDomainSettings(c.s112Type, c.rabbit ? "amqp://127.0.0.1:5672/" : "", pellixBase());
        const SignIn outcome = signInAndSettle(c.account);
        // Not qualifying has to end as an empty result, which differs from an error.
        EXPECT_TRUE(test_support::holdsNone(outcome));
        EXPECT_TRUE(serviceBusRequests().empty());
        signOut();
    }
}

TEST_F(PellixSignInTest, AddressIsTrimmedAndLowerCased) {
    std::string shouting = pellixBase() + "  ";
    std::transform(shouting.begin(), shouting.end(), shouting.begin(), ::toupper);
    serveDomainSettings(2, "amqp://127.0.0.1:5672/", shouting);
    const SignIn outcome = signInAndSettle();
    EXPECT_TRUE(outcome.value && *outcome.value);
    // The request filter compares the path exactly, so a count of one shows that the path arrived
    // in lower case.
    EXPECT_EQ(serviceBusRequests().size(), 1u);
}

TEST_F(PellixSignInTest, UnauthorizedIsAPellixFailureWithoutRenewalOrRetry) {
    peers::fake_pbx::ScriptRule refuse;
    refuse.method = "POST";
    refuse.path = "/pellix/auth/token";
    refuse.status = 401;
    refuse.body = "{}";
    pbx().addRule(refuse);
    const SignIn outcome = signInAndSettle();
    ASSERT_TRUE(outcome.hasError());
    try {
        // The stored error is thrown again because its type and status code can be examined only
        // in a handler.
        std::rethrow_exception(outcome.error);
    } catch (const nimbo::ApiReturnedPellixException& error) {
        EXPECT_EQ(error.statusCode(), 401);
    } catch (...) {
        ADD_FAILURE() << "not ApiReturnedPellixException";
    }
    // One request means no retry, and the search below shows that the 401 did not set off a
    // renewal of the user's own token either.
    EXPECT_EQ(serviceBusRequests().size(), 1u);
    const auto requests = pbx().requests();
    EXPECT_FALSE(std::any_of(requests.begin(), requests.end(),
                             [](const auto& r) { return r.path == "/webapi/auth/refresh_token"; }));
    EXPECT_FALSE(scope_.read(corvala::tokenProvider).pellixToken);
}

TEST_F(PellixSignInTest, PlainHttpAddressIsRefusedWithoutSendingThePassword) {
    std::string http = pellixBase();
    http.replace(0, 5, "http");
    serveDomainSettings(2, "amqp://127.0.0.1:5672/", http);
    test_support::LogCapture log;
    const SignIn outcome = signInAndSettle();
    EXPECT_TRUE(test_support::failsWith<nimbo::RequestInternalError>(outcome.error));
    EXPECT_TRUE(serviceBusRequests().empty());
    // The password is sought with its quotes, as it would stand in a logged JSON body. Without
    // them the domain demo.pbx.test would match as well.
    for (const std::string& line : log.texts()) EXPECT_EQ(line.find("\"demo\""), std::string::npos) << line;
}

}  // namespace
