// The access-token life cycle against the fake PBX: when renewals run, how
// operations wait for them, what a failed renewal and a sign-out do.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "nimbo_api/errors.h"
#include "tests/support/api_log_capture.h"
#include "tests/support/state_fixture.h"
#include "tests/support/trickle_clock.h"

using namespace std::chrono_literals;
using peers::fake_pbx::ScriptRule;
using test_support::failsWith;
using test_support::failureOf;

namespace {

// Tests look for this line to learn that a renewal has begun, without waiting for the server's
// answer. It is compared as a whole line, so it has to match the executor's text exactly.
const char* const kRenewalStarted = "ApiExecutor 'refreshToken': Request initiated";

ScriptRule rule(const char* method, const char* path) {
    ScriptRule out;
    out.method = method;
    out.path = path;
    return out;
}

// Holds the first renewal request at the fake PBX until releaseStalled(). With times at 1 the rule
// is then used up, so a later renewal gets the PBX's normal answer.
ScriptRule stalledRenewal() {
    ScriptRule out = rule("POST", "/webapi/auth/refresh_token");
    out.stall = true;
    out.times = 1;
    return out;
}

// Matches whole lines, not parts of them. The texts are kept in a local so that both iterators
// come from the same container.
bool logged(const test_support::LogCapture& log, const std::string& line) {
    const auto texts = log.texts();
    return std::find(texts.begin(), texts.end(), line) != texts.end();
}

// A renewal has ended once its starter has cleared the renewing flag.
bool waitForRenewalEnd(const test_support::LogCapture& log) {
    // The line of an earlier renewal would end this wait at once, so a test that waits for a
    // second renewal has to clear the captured lines first.
    return test_support::waitUntil(
        [&] { return logged(log, "nimboapi token refreshInit finally settings tokenRefreshing to false"); });
}

// Keeps the order of arrival and returns copies, so the result stays valid when the list passed in
// is a temporary.
std::vector<peers::fake_pbx::Request> requestsTo(const std::vector<peers::fake_pbx::Request>& all,
                                                 const std::string& path) {
    std::vector<peers::fake_pbx::Request> out;
    std::copy_if(all.begin(), all.end(), std::back_inserter(out), [&](const auto& r) { return r.path == path; });
    return out;
}

class TokenLifecycleTest : public test_support::StateTestBase {};

// A renewal is due 10 s before expiry. With a 5 s lifetime that is 5 - 10 = -5 s, already past, so
// runDue() starts it without moving the clock. After a renewal the same sum would renew in an
// endless loop, which the 5 s minimum wait prevents.
TEST_F(TokenLifecycleTest, TokenExpiringWithinTenSecondsIsRenewedAtOnceThenNotBeforeFiveSeconds) {
    pbx().setTokenLifetime(5s);
    test_support::LogCapture log;
    const std::optional<std::string> first = signIn()->token;
    clock_.runDue();
    EXPECT_TRUE(logged(log, kRenewalStarted));
    ASSERT_TRUE(waitForRenewalEnd(log));
    EXPECT_NE(currentToken(), first);

    // The new token lives 5 s too; the next renewal still waits 5 s.
    log.lines.clear();
    const auto second = currentToken();
    // 4900 ms is still quiet, and 100 ms more makes exactly 5000 ms, so the two steps pin the
    // minimum wait to within 100 ms.
    clock_.advance(4900ms);
    EXPECT_FALSE(logged(log, kRenewalStarted));
    clock_.advance(100ms);
    EXPECT_TRUE(logged(log, kRenewalStarted));
    ASSERT_TRUE(waitForRenewalEnd(log));
    EXPECT_NE(currentToken(), second);
}

TEST_F(TokenLifecycleTest, TokenIsRenewedTenSecondsBeforeItExpires) {
    test_support::LogCapture log;
    const std::optional<std::string> token = signIn()->token;
    // The moment is worked out from the token's own expiry, not from a fixed lifetime. A token
    // with 3600 s left gives 3590 s: nothing at 3589 s, a renewal one second later.
    const auto due = nimbo::jwtExpiry(*token) - 10s - clock_.now();
    clock_.advance(std::chrono::duration_cast<platform::Duration>(due) - 1s);
    EXPECT_FALSE(logged(log, kRenewalStarted));
    clock_.advance(1s);
    EXPECT_TRUE(logged(log, kRenewalStarted));
    // The count is taken after the new token has arrived, when the timer's one request has surely
    // reached the PBX.
    ASSERT_TRUE(waitForNewToken(token));
    EXPECT_EQ(requestsTo(pbx().requests(), "/webapi/auth/refresh_token").size(), 1u);
}

TEST_F(TokenLifecycleTest, OperationsSentDuringARenewalWaitAndCarryTheNewToken) {
    const std::optional<std::string> old = signIn()->token;
    // The rule has to be in place before the renewal starts, and the recorded requests are cleared
    // so that those of the sign-in do not count towards the four expected below.
    pbx().addRule(stalledRenewal());
    pbx().clearRequests();
    test_support::start(api()->tokenRefreshInit());
    std::vector<std::shared_ptr<test_support::Running>> operations;
    for (int i = 0; i < 3; ++i) operations.push_back(test_support::start(api()->callThemeList(1)));
    // Waits until the renewal has reached the PBX, since a release before that would find nothing
    // to let go.
    ASSERT_TRUE(test_support::waitUntil([&] { return !pbx().requests().empty(); }));

    pbx().releaseStalled();
    ASSERT_TRUE(test_support::waitUntil(
        [&] { return std::all_of(operations.begin(), operations.end(), [](const auto& op) { return op->done; }); }));
    for (const auto& op : operations) EXPECT_EQ(op->failure, nullptr);
    const auto requests = pbx().requests();
    // One renewal and three theme lists. The renewal coming first shows that no operation went out
    // ahead of it with the old token.
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].path, "/webapi/auth/refresh_token");
    for (std::size_t i = 1; i < requests.size(); ++i) {
        EXPECT_EQ(requests[i].header("Authorization"), "Bearer " + *currentToken());
    }
    EXPECT_NE(currentToken(), old);
}

// The tokens are expired on the PBX's side, while by its own expiry the client's token is still
// good. The call therefore goes out with the old token, and it is the 401 that starts the renewal.
TEST_F(TokenLifecycleTest, UnauthorizedReplyIsRenewedAndResentOnceWithTheNewToken) {
    const std::string old = *signIn()->token;
    pbx().expireTokens();
    pbx().clearRequests();
    EXPECT_EQ(failureOf(api()->callThemeList(1)), nullptr);

    const auto requests = pbx().requests();
    // The three are the call answered with 401, the renewal, and the call sent again. A fourth
    // would mean that it was resent more than once.
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].header("Authorization"), "Bearer " + old);
    EXPECT_EQ(requests[1].path, "/webapi/auth/refresh_token");
    EXPECT_EQ(requests[2].path, "/webapi/domain/groups/1/callthemes");
    EXPECT_EQ(requests[2].header("Authorization"), "Bearer " + *currentToken());
    EXPECT_NE(*currentToken(), old);
}

TEST_F(TokenLifecycleTest, SecondUnauthorizedReplyDuringARenewalFailsWithItsStatus) {
    signIn();
    pbx().expireTokens();
    // Holding the renewal keeps it running while the second 401 comes in. If it ended first, the
    // other call could meet a fresh token instead of failing.
    pbx().addRule(stalledRenewal());
    pbx().clearRequests();
    // Both pass the open gate and get 401; whichever 401 comes first starts
    // the one renewal, and the other fails.
    const auto one = test_support::start(api()->callThemeList(1));
    const auto other = test_support::start(api()->callThemeList(2));
    // While the renewal is held, the call that started it cannot end, so whichever call is done
    // first is the one that failed.
    ASSERT_TRUE(test_support::waitUntil([&] { return one->done || other->done; }));
    // Both choices read the same flag with no event loop between them, so they name two different
    // calls.
    const auto& failed = one->done ? one : other;
    const auto& renewed = one->done ? other : one;
    EXPECT_TRUE(failsWith<nimbo::ApiReturnedCodeException>(failed->failure));

    // Released only once it is held: a release before it arrives would be lost.
    ASSERT_TRUE(
        test_support::waitUntil([&] { return !requestsTo(pbx().requests(), "/webapi/auth/refresh_token").empty(); }));
    pbx().releaseStalled();
    ASSERT_TRUE(test_support::waitUntil([&] { return renewed->done; }));
    EXPECT_EQ(renewed->failure, nullptr);
    EXPECT_EQ(requestsTo(pbx().requests(), "/webapi/auth/refresh_token").size(), 1u);
}

TEST_F(TokenLifecycleTest, FailedRenewalClosesTheGateUntilARenewalSucceeds) {
    signIn();
    pbx().expireTokens();
    // The 500 is given once. The renewal started by the second call below then gets a normal
    // answer and can open the gate again.
    ScriptRule refuse = rule("POST", "/webapi/auth/refresh_token");
    refuse.status = 500;
    refuse.body = "{}";
    refuse.times = 1;
    pbx().addRule(refuse);

    EXPECT_TRUE(failsWith<nimbo::ApiReturnedCodeException>(failureOf(api()->callThemeList(1))));

    // The closed gate refuses without sending, and starts a renewal.
    pbx().clearRequests();
    // Read before the call, because the refused call itself starts the renewal that replaces this
    // token.
    const auto old = currentToken();
    EXPECT_TRUE(failsWith<nimbo::TokenRequestException>(failureOf(api()->callThemeList(1))));
    ASSERT_TRUE(waitForNewToken(old));
    // The refused call is not queued: even after the renewal has succeeded it was never sent, and
    // the caller has to ask again, as the next line does.
    EXPECT_EQ(requestsTo(pbx().requests(), "/webapi/domain/groups/1/callthemes").size(), 0u);

    EXPECT_EQ(failureOf(api()->callThemeList(1)), nullptr);
}

// A renewal that trickles ends at the window's request deadline, and with it
// the wait of the calls held at the gate.
TEST_F(TokenLifecycleTest, TricklingRenewalEndsAtTheDeadlineAndReleasesTheCallsBehindIt) {
    // The deadline of 30 is what the clock steps below add up to: 29 s of trickling and then 1 s
    // more.
    scope_.set(corvala::apiDeadlineProvider, std::optional<int>(30));
    signIn();
    pbx().addRule(ScriptRule::trickling("/webapi/auth/refresh_token"));
    pbx().clearRequests();
    const auto renewal = test_support::start(api()->tokenRefreshInit());
    const auto call = test_support::start(api()->callThemeList(1));
    ASSERT_TRUE(test_support::waitUntil([&] { return !pbx().requests().empty(); }));

    ASSERT_TRUE(test_support::advanceThroughTrickle(clock_, 29s, [&] { return call->done; }));
    clock_.advance(1s);
    ASSERT_TRUE(test_support::waitUntil([&] { return call->done && renewal->done; }));
    // The waiting call fails with the error of a request that broke off, although it was itself
    // never sent, as the empty request list shows.
    EXPECT_TRUE(failsWith<nimbo::RequestInternalError>(call->failure));
    EXPECT_TRUE(requestsTo(pbx().requests(), "/webapi/domain/groups/1/callthemes").empty());
}

TEST_F(TokenLifecycleTest, SignOutClearsTheTokensAndOpensTheGate) {
    signIn();
    pbx().expireTokens();
    ScriptRule refuse = rule("POST", "/webapi/auth/refresh_token");
    // This rule has no limit on its uses, so it refuses each renewal until clearRules() below
    // takes it away.
    refuse.status = 401;
    refuse.body = "{}";
    pbx().addRule(refuse);
    failureOf(api()->callThemeList(1));  // the renewal fails: the gate is closed

    signOut();
    const corvala::TokenControl tokens = scope_.read(corvala::tokenProvider);
    EXPECT_EQ(tokens, corvala::TokenControl{});
    pbx().clearRules();
    // A closed gate would refuse this call with TokenRequestException before sending it, so its
    // success shows that the sign-out opened the gate.
    EXPECT_EQ(failureOf(api()->checkAuth()), nullptr);

    // A 401 to a sign-in while signed out starts no renewal and blocks nothing.
    ScriptRule unauthorized = rule("POST", "/webapi/auth");
    unauthorized.status = 401;
    unauthorized.body = "{}";
    unauthorized.times = 1;
    pbx().addRule(unauthorized);
    pbx().clearRequests();
    // The 401 comes back to the caller as the sign-in's own failure. The rule is used up by it, so
    // the signIn() below goes through.
    EXPECT_TRUE(failsWith<nimbo::ApiReturnedCodeException>(
        failureOf(api()->auth(peers::FakePbx::kDomain, "operator", "demo", "", std::nullopt, true))));
    signIn();
    EXPECT_EQ(requestsTo(pbx().requests(), "/webapi/auth/refresh_token").size(), 0u);
}

TEST_F(TokenLifecycleTest, RenewalWritesIntoTheSessionWithoutTellingItsWatchers) {
    const auto session = signIn();
    int sessionChanges = 0;
    int tokenChanges = 0;
    // The listeners are added after the sign-in, so that its own changes are not counted.
    auto sessions =
        scope_.listen(corvala::authorizationDataProvider, [&](const test_support::Session&) { ++sessionChanges; });
    auto tokens = scope_.listen(corvala::tokenProvider, [&](const corvala::TokenControl&) { ++tokenChanges; });
    // A copy, because the renewal writes the new token into this same session object and the old
    // value would be lost.
    const auto old = session->token;
    EXPECT_TRUE(test_support::awaitTask(api()->tokenRefreshInit()));

    EXPECT_EQ(sessionChanges, 0);
    // Watchers of the token provider hear of a renewal once, while those of the session hear
    // nothing. Code that needs the current token has to watch the former.
    EXPECT_EQ(tokenChanges, 1);
    EXPECT_EQ(scope_.read(corvala::authorizationDataProvider), session);
    EXPECT_NE(session->token, old);
    EXPECT_EQ(session->token, currentToken());
    EXPECT_EQ(session->refreshToken, scope_.read(corvala::tokenProvider).nimboApiRefreshToken);
}

TEST_F(TokenLifecycleTest, RenewalThatEndsAfterSignOutWritesNothing) {
    signIn();
    pbx().addRule(stalledRenewal());
    const auto renewal = test_support::start(api()->tokenRefreshInit());
    // The sign-out has to fall between the request and its reply, so the test first makes sure
    // that the PBX is holding the request.
    ASSERT_TRUE(
        test_support::waitUntil([&] { return !requestsTo(pbx().requests(), "/webapi/auth/refresh_token").empty(); }));
    signOut();
    pbx().releaseStalled();
    ASSERT_TRUE(test_support::waitUntil([&] { return renewal->done; }));

    EXPECT_EQ(scope_.read(corvala::tokenProvider), corvala::TokenControl{});
    // Made after the renewal has ended, so the start line of that renewal is not in it and cannot
    // be taken for a new one.
    test_support::LogCapture log;
    clock_.advance(2h);  // no renewal timer was armed for the new token
    EXPECT_FALSE(logged(log, kRenewalStarted));
    pbx().clearRequests();
    EXPECT_EQ(failureOf(api()->checkAuth()), nullptr);
    ASSERT_EQ(pbx().requests().size(), 1u);
    // The empty header shows that the late reply did not bring a token back into the client.
    EXPECT_EQ(pbx().requests()[0].header("Authorization"), "");
}

// A request whose client outlived the state it was made for (the window
// closed, or the client was made anew for a new time limit) and whose reply
// is a 401: there is no session left to renew, so the 401 stands.
TEST_F(TokenLifecycleTest, UnauthorizedReplyToAClientThatOutlivedItsStateFailsWithoutARenewal) {
    using Window = std::optional<platform::state::Scope>;
    // Two ways to leave a running request without its state: the whole scope is destroyed, or a
    // new time limit makes the next read of the provider build another client.
    const std::function<void(Window&)> outlive[] = {
        [](Window& window) { window.reset(); },
        [](Window& window) {
            window->set(corvala::apiTimoutProvider, std::optional<int>(20));
            window->read(corvala::apiProvider);
        },
    };
    for (std::size_t way = 0; way < std::size(outlive); ++way) {
        SCOPED_TRACE(way);
        pbx().clearRules();
        // Each way gets a window and a sign-in of its own, as the first one destroys its window
        // and the second replaces its client.
        Window window(std::in_place);
        window->set(corvala::endpointProvider, pbx().endpoint());
        test_support::signInToPbx(*window, peers::FakePbx::kOperator);
        pbx().expireTokens();
        pbx().clearRequests();
        ScriptRule held = rule("GET", "/webapi/domain/groups/1/callthemes");
        held.stall = true;
        held.times = 1;
        pbx().addRule(held);
        // The test keeps no handle on the client, so the running call has to hold what it needs
        // until its reply arrives.
        const auto call = test_support::start(window->read(corvala::apiProvider)->callThemeList(1));
        ASSERT_TRUE(test_support::waitUntil([&] { return !pbx().requests().empty(); }));

        // The order matters: the reply is still held when the state goes away, so the 401 reaches
        // a client that has nothing left to renew with.
        outlive[way](window);
        pbx().releaseStalled();
        ASSERT_TRUE(test_support::waitUntil([&] { return call->done; }));
        EXPECT_TRUE(failsWith<nimbo::ApiReturnedCodeException>(call->failure));
        EXPECT_TRUE(requestsTo(pbx().requests(), "/webapi/auth/refresh_token").empty());
    }
}

}  // namespace
