// The sign-in handles: placeholders while signed out, the user and domain at
// once after sign-in, the settings fetched once per sign-in.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/session/account/domain.h"
#include "app/session/account/user.h"
#include "nimbo_api/errors.h"
#include "tests/support/api_log_capture.h"
#include "tests/support/state_fixture.h"

using namespace std::chrono_literals;
using corvala::domainProvider;
using corvala::domainSettingsProvider;
using corvala::userIdentiferProvider;
using corvala::userProvider;
using corvala::userSettingsProvider;

namespace {

// Signs users in and out against the fake PBX and follows the user, domain and settings providers
// through it. Fetches are counted by the log line written when a request is initiated, which shows
// a request even before an answer arrives. Time is moved by hand on the test clock, so the delay
// before the domain settings are fetched can be checked to the millisecond. Tests call
// listenToSettings before signing in, so that both settings are computed without being read.
std::size_t initiated(const test_support::LogCapture& log, const std::string& name) {
    const auto texts = log.texts();
    return static_cast<std::size_t>(
        std::count(texts.begin(), texts.end(), "ApiExecutor '" + name + "': Request initiated"));
}

class SignInStateTest : public test_support::StateTestBase {
protected:
    // Listening keeps both settings computed as the window's readers do.
    void listenToSettings() {
        domainSettings_ = scope_.listen(domainSettingsProvider, [](const auto&) {});
        userSettings_ = scope_.listen(userSettingsProvider, [](const auto&) {});
    }

    // Both providers must hold data. A fetch that fails does not satisfy this, so the wait then
    // runs out and returns false.
    bool waitForSettings() {
        return test_support::waitUntil([&] {
            return scope_.read(domainSettingsProvider).status == platform::state::AsyncStatus::data &&
                   scope_.read(userSettingsProvider).status == platform::state::AsyncStatus::data;
        });
    }

    // The capture lasts as long as the fixture, so the counts add up over all sign-ins of a test.
    test_support::LogCapture log_;
    platform::state::Subscription domainSettings_;
    platform::state::Subscription userSettings_;
};

TEST_F(SignInStateTest, SignedOutHandlesHoldPlaceholdersAndSendNothing) {
    listenToSettings();
    EXPECT_TRUE(scope_.read(userProvider).anon);
    EXPECT_EQ(scope_.read(userProvider).userName, "???");
    EXPECT_EQ(scope_.read(domainProvider), corvala::Domain::signedOut());
    EXPECT_EQ(scope_.read(userIdentiferProvider), "???@???");
    EXPECT_TRUE(test_support::holdsNone(scope_.read(domainSettingsProvider)));
    EXPECT_TRUE(test_support::holdsNone(scope_.read(userSettingsProvider)));
    // Five seconds go well past the two-second delay, so a fetch that was wrongly scheduled while
    // signed out would have been logged by now.
    clock_.advance(5s);
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(SignInStateTest, SignInFetchesTheSettingsOncePerSessionAndTheDomainSettingsAfterTwoSeconds) {
    listenToSettings();
    signIn();
    // User and domain are read straight after the sign-in, before the clock moves, because they
    // must not depend on the settings fetch.
    EXPECT_FALSE(scope_.read(userProvider).anon);
    EXPECT_EQ(scope_.read(domainProvider).domainName, peers::FakePbx::kDomain);
    EXPECT_EQ(scope_.read(userIdentiferProvider), "operator@demo.pbx.test");
    EXPECT_TRUE(scope_.read(domainSettingsProvider).isLoading());

    // The clock stops one millisecond short of the delay and then takes the last one: no request
    // at 1999 ms, one at 2000 ms.
    clock_.advance(1999ms);
    EXPECT_EQ(initiated(log_, "domain settings"), 0u);
    clock_.advance(1ms);
    EXPECT_EQ(initiated(log_, "domain settings"), 1u);
    ASSERT_TRUE(waitForSettings());
    EXPECT_EQ((*scope_.read(domainSettingsProvider).value)->domainName, peers::FakePbx::kDomain);
    EXPECT_EQ((*scope_.read(userSettingsProvider).value)->name, "operator");

    // A renewal changes no session: nothing is fetched again.
    EXPECT_TRUE(test_support::awaitTask(api()->tokenRefreshInit()));
    // Three seconds exceed the delay, so a fetch started by the renewal would have raised the
    // count to two.
    clock_.advance(3s);
    EXPECT_EQ(initiated(log_, "domain settings"), 1u);
    EXPECT_EQ(initiated(log_, "user settings"), 1u);

    // Another user fetches both again, the user settings at the new id.
    signOut();
    EXPECT_TRUE(test_support::holdsNone(scope_.read(domainSettingsProvider)));
    // Old requests are dropped, so the path found at the end must come from the second user's
    // sign-in.
    pbx().clearRequests();
    signIn(peers::FakePbx::kSupervisor);
    clock_.advance(2s);
    ASSERT_TRUE(waitForSettings());
    // The log was not cleared, so the total is two: one fetch for each of the two sessions.
    EXPECT_EQ(initiated(log_, "domain settings"), 2u);
    const auto requests = pbx().requests();
    EXPECT_TRUE(std::any_of(requests.begin(), requests.end(),
                            [](const auto& r) { return r.path == "/webapi/user/102/settings"; }));
}

TEST_F(SignInStateTest, FailedFetchLeavesTheHandleInItsErrorState) {
    peers::fake_pbx::ScriptRule failure;
    failure.method = "GET";
    failure.path = "/webapi/domain/settings";
    failure.status = 500;
    failure.body = "{}";
    pbx().addRule(failure);
    listenToSettings();
    signIn();
    clock_.advance(2s);
    // The error is waited for, since the answer arrives some time after the clock has released the
    // request.
    ASSERT_TRUE(test_support::waitUntil([&] { return scope_.read(domainSettingsProvider).hasError(); }));
    EXPECT_TRUE(test_support::failsWith<nimbo::ApiReturnedCodeException>(scope_.read(domainSettingsProvider).error));
}

TEST_F(SignInStateTest, SignOutDuringTheWaitSendsNothing) {
    listenToSettings();
    signIn();
    clock_.advance(1s);
    signOut();
    // One second had passed before the sign-out, so two more reach 3 s in all, beyond the moment
    // at which the fetch was due.
    clock_.advance(2s);
    EXPECT_EQ(initiated(log_, "domain settings"), 0u);
}

TEST_F(SignInStateTest, AWindowClosedDuringTheWaitLetsGoOfItsClientAtOnce) {
    // A weak pointer watches the client without keeping it alive, so it expires once the last
    // owner lets go.
    std::weak_ptr<nimbo::Api> client;
    {
        // The test uses a scope of its own, because the fixture's scope lives on to the end of the
        // test and cannot be closed halfway.
        platform::state::Scope window;
        window.set(corvala::endpointProvider, pbx().endpoint());
        const auto listening = window.listen(domainSettingsProvider, [](const auto&) {});
        test_support::signInToPbx(window, peers::FakePbx::kOperator);
        // The loading state proves that the delay is still running when the block ends and the
        // scope is destroyed; the clock is not advanced in this test.
        ASSERT_TRUE(window.read(domainSettingsProvider).isLoading());
        client = window.read(corvala::apiProvider);
    }
    // Not when the two seconds have passed: the clock may never get there.
    EXPECT_TRUE(test_support::waitUntil([&] { return client.expired(); }, 5s));
}

}  // namespace
