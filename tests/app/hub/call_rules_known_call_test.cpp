// The call rules fed the engine's reports directly: the outgoing details
// bound once, the presence after a call, what the page, the PBX's event
// system and the campaign hear of a call, and the operator card asked of the
// fake PBX when a queue call is answered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/failed_call.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/web_panels/state/operator_card.h"
#include "app/hub/call_rules.h"
#include "app/session/account/domain.h"
#include "app/session/account/endpoint.h"
#include "hub_fixture.h"
#include "tests/peers/fake_pbx_peer.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/pbx_sign_in.h"
#include "tests/support/recorded_log.h"
#include "tests/support/suite_pbx.h"

using namespace test_support;

namespace corvala {
namespace {

using enum telvox::PjsipInvState;

class KnownCallRulesFixture : public HubFixture {
protected:
    // The scope logs while it ends.
    ~KnownCallRulesFixture() override { scope_.reset(); }

    CallRules& rules() { return *scope().read(callRulesProvider); }

    // A call the rules already took, listed after the calls listed before.
    void known(int callId, const CallState& state, const CallDetails& details) {
        // State and details go in before the id is listed, so whoever reacts to the list finds
        // both in place. A report for this id then meets a call with a history, where an unlisted
        // id would be a new call.
        scope().set(callStateProvider(callId), state);
        scope().set(callDetailsProvider(callId), details);
        scope().update(callIdsProvider, [callId](std::vector<int> ids) {
            ids.push_back(callId);
            return ids;
        });
    }
    // The role is the incoming one even where a test speaks of an outgoing call. For a call set up
    // with known(), the stored callType decides the direction; a test that reports a new outgoing
    // call has to change the role itself.
    static telvox::CallInfo reported(int callId, telvox::PjsipInvState state) {
        telvox::CallInfo info;
        info.id = callId;
        info.role = telvox::PjsipRoleE::pjsipRoleUas;
        info.state = state;
        return info;
    }
    void report(const telvox::CallInfo& info) { rules().callStateChanged(hub(), nullptr, info); }
    // Works on a copy of the presence and hands it back through the hub, as a real change would
    // come. There must be a presence already, so sign in first; the assertion leaves this helper,
    // not the test that called it.
    void setWord(const std::string& word) {
        auto presence = state().appPresence;
        ASSERT_TRUE(presence);
        presence->statusText = word;
        hub().updatePresence(presence);
    }
    // Before the scope's first use.
    void runCampaign(std::int64_t campaignId) {
        // The override has to use the same campaign id as the start below, or the hub would meet a
        // campaign other than the fake. The fake writes its calls into hooks.calls as text, the
        // list that also holds the page scripts, so the tests count entries by their wording.
        extraOverrides.push_back(campaignProvider(Campaign{.id = campaignId}).overrideWith([this, campaignId](platform::state::Ref& ref) {
            return std::make_shared<FakeCampaign>(ref, campaignId, hooks.calls);
        }));
        signIn(true);
        hub().startNewCampaign(Campaign{.id = campaignId});
    }
};

// A call the engine places after the operator's (after a REFER) is the
// directory's, not the operator card's.
TEST_F(KnownCallRulesFixture, OutgoingDetailsGoToTheFirstOutgoingCallOnly) {
    runCampaign(9);
    CallDetails card = CallDetails::unknown("555", "example.test");
    card.fromCard = true;
    card.forCurrentCampaign = true;
    card.communicationId = "c-1";
    scope().set(outgoingCallDetailsProvider, card);
    // Both calls go to the same address, so the number cannot tell them apart and only their order
    // decides. Call 3 takes the waiting details whole; call 4 finds none left and gets its number
    // from the remote address, without the card flag or the communication id.
    for (int callId : {3, 4}) {
        telvox::CallInfo calling = reported(callId, pjsipInvStateCalling);
        calling.role = telvox::PjsipRoleE::pjsipRoleUac;
        calling.remoteUri = "sip:555@example.test";
        report(calling);
    }
    EXPECT_EQ(scope().read(callDetailsProvider(3)), card);
    const CallDetails second = scope().read(callDetailsProvider(4));
    EXPECT_EQ(second.number.number, "555");
    EXPECT_FALSE(second.fromCard);
    EXPECT_EQ(second.communicationId, std::nullopt);
    // The second call must not move the card's call id on, and the campaign is told of one call
    // only.
    EXPECT_EQ(scope().read(formCardCallIdProvider), 3);
    EXPECT_EQ(std::ranges::count_if(hooks.calls, [](const std::string& c) { return c.starts_with("campaign.setCallId"); }),
              1);
    EXPECT_EQ(scope().read(callIdsProvider), (std::vector<int>{3, 4}));
}

// Ringing (180) and then session progress (183) are both early: the page
// hears the call-back once.
TEST_F(KnownCallRulesFixture, CallBackToAMissedQueueCallTellsTheAccountPageOnceAtItsFirstEarly) {
    signIn(true);
    // The script is addressed to the account panel, so one has to be open.
    scope().notifier(webviewIdsProvider(WebviewUrlType::account))->addWebview(std::nullopt);
    CallDetails details = CallDetails::unknown("555");
    // The group id is what marks this as a call back to a missed queue call, and it returns in the
    // script as group_id:12.
    details.missingACDCallGroupId = 12;
    known(4, {.callId = 4, .callType = CallType::out, .state = pjsipInvStateCalling}, details);
    report(reported(4, pjsipInvStateEarly));
    report(reported(4, pjsipInvStateEarly));
    report(reported(4, pjsipInvStateConfirmed));
    const std::string posted = "executeJavaScript(account, window.postMessage({type:'missed_call', message: "
                               "{action:\"del\",group_id:12,from:\"555\"}}))";
    // The first count takes in any script about a missed call, the second the exact text. Together
    // they rule out a second message in other words.
    EXPECT_EQ(std::ranges::count_if(hooks.calls, [](const std::string& c) { return c.find("missed_call") != std::string::npos; }), 1);
    EXPECT_EQ(std::ranges::count(hooks.calls, posted), 1) << ::testing::PrintToString(hooks.calls);
}

// A conference leg that connects without ringing first still reports its
// start, once.
TEST_F(KnownCallRulesFixture, CardTransferCallConnectingBeforeEarlyReportsZeroToTheConferenceOnce) {
    signIn(true);
    CallDetails details = CallDetails::unknown("555");
    details.fromCard = true;
    details.forTransfer = true;
    known(4, {.callId = 4, .callType = CallType::out, .state = pjsipInvStateCalling}, details);
    // Goes straight from calling to connecting, with no early state between. The repeated report
    // must not send the event again.
    report(reported(4, pjsipInvStateConnecting));
    report(reported(4, pjsipInvStateConnecting));
    ASSERT_EQ(qvtEvents.size(), 1u);
    EXPECT_EQ(qvtEvents[0]["event"], "LocalConferenceCallResult");
    EXPECT_EQ(qvtEvents[0]["result"], "0");
    // The flag is set although no early state was reported, so a later early or connecting report
    // finds the start already handled.
    EXPECT_TRUE(scope().read(callStateProvider(4)).earlyStarted);
}

// The server may still show a state that crossed the after-call one, so
// the after-call presence goes out again half a second after the call.
TEST_F(KnownCallRulesFixture, EndOfACampaignCardCallTellsTheCampaignAndResendsTheAfterCallPresenceAfter500Ms) {
    runCampaign(9);
    hub().readyToRecieveCalls(true);
    CallDetails details = CallDetails::unknown("555");
    details.fromCard = true;
    details.forCurrentCampaign = true;
    // The call is stored as answered and past its early stage, so the report below is purely the
    // end of a talk, here one of three seconds.
    known(4, {.callId = 4, .callType = CallType::out, .earlyStarted = true, .state = pjsipInvStateConfirmed},
          details);
    telvox::CallInfo ended = reported(4, pjsipInvStateDisconnected);
    ended.lastStatusCode = telvox::PjsipStatusCode::pjsipScOk;
    ended.connectDuration = {3, 0};
    report(ended);
    EXPECT_EQ(std::ranges::count(hooks.calls, "campaign.reportCallEnded(9, 4)"), 1);
    EXPECT_EQ(word(), "op_aftercall");
    // Counts by the full status text, which differs from the plain after-call word, so the first
    // sending of that presence is not counted.
    const auto resent = [&] {
        return std::ranges::count(published, "status changed by client: restoring op_aftercall",
                                  &telvox::PresenceStatus::statusText);
    };
    // At 499 ms nothing has gone out again and one millisecond later it has, which pins the delay
    // to 500 ms exactly.
    advance(std::chrono::milliseconds(499));
    EXPECT_EQ(resent(), 0);
    advance(std::chrono::milliseconds(1));
    ASSERT_EQ(resent(), 1);
    // The status text carries the remark about restoring, while the note holds the bare word.
    EXPECT_EQ(published.back().note, "op_aftercall");
}

// An outgoing call refused before it was answered is a failure the user is
// told of; one the caller hung up himself, or one that was answered, is not.
TEST_F(KnownCallRulesFixture, AnOutgoingCallRefusedBeforeTheAnswerIsAFailedCall) {
    signIn(false);
    using enum telvox::PjsipStatusCode;
    struct Case {
        const char* what;
        CallType type;
        telvox::PjsipStatusCode code;
        telvox::TimeVal connected;
        std::optional<FailedCall> failure;
    };
    // A failure needs three things at once: an outgoing call, a connected time of zero, and a code
    // other than the one for a request the caller ended himself. The last three rows each break
    // one of them; the busy code appears on an outgoing and an incoming call to show that the code
    // alone does not decide.
    const Case cases[] = {
        {"refused by the registrar", CallType::out, pjsipScBadRequest, {}, FailedCall{"999", pjsipScBadRequest}},
        {"busy", CallType::out, pjsipScBusyHere, {}, FailedCall{"999", pjsipScBusyHere}},
        {"hung up by the caller", CallType::out, pjsipScRequestTerminated, {}, std::nullopt},
        {"answered, then ended", CallType::out, pjsipScOk, {4, 0}, std::nullopt},
        {"incoming, missed", CallType::inc, pjsipScBusyHere, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared for each row, or a failure left by the row before could pass for this one's.
        scope().set(failedCallProvider, std::nullopt);
        known(4, {.callId = 4, .callType = c.type, .state = pjsipInvStateCalling}, CallDetails::unknown("999"));
        telvox::CallInfo ended = reported(4, pjsipInvStateDisconnected);
        ended.lastStatusCode = c.code;
        ended.connectDuration = c.connected;
        report(ended);
        EXPECT_EQ(scope().read(failedCallProvider), c.failure);
    }
}

// The defaults describe an operator who is ready, talking, and ends an ordinary incoming call with
// no other call up. A row names just what differs from that. Designated initializers must follow
// the order of the fields, so moving a field here can break the table.
struct AfterCallCase {
    std::string what;
    bool isOperator = true;
    bool ready = true;
    std::string wordBefore = "op_talking";
    bool isAcd = false;
    bool cardCall = false;
    bool otherCallUp = false;
    telvox::TimeVal connected{};
    std::string reason = "Normal call clearing";
    std::string wordAfter;
    int limit = 0;  // seconds until "Online"; 0 for none

    // Lets the test library print a failing row by its name and not as raw bytes.
    friend void PrintTo(const AfterCallCase& row, std::ostream* out) { *out << row.what; }
};

class PresenceAfterCallTest : public KnownCallRulesFixture, public ::testing::WithParamInterface<AfterCallCase> {};

TEST_P(PresenceAfterCallTest, EndOfCallSetsThePresence) {
    const AfterCallCase& row = GetParam();
    signIn(row.isOperator);
    hub().readyToRecieveCalls(true);
    setWord(row.wordBefore);
    // Readiness is withdrawn only after the word is set, so the row starts from a presence that
    // was set while ready.
    if (!row.ready) hub().readyToRecieveCalls(false);
    if (row.otherCallUp) known(2, {.callId = 2, .state = pjsipInvStateConfirmed}, CallDetails::unknown());
    CallDetails details = CallDetails::unknown("555");
    details.fromCard = row.cardCall;
    // A card call is outgoing and the others are incoming. The after-call time of 30 seconds is
    // given to every row, but only the queue calls that were talked show it as their limit; the
    // card call has 600 seconds, so its limit comes from elsewhere.
    known(4,
          {.callId = 4,
           .callType = row.cardCall ? CallType::out : CallType::inc,
           .earlyStarted = true,
           .state = pjsipInvStateConfirmed,
           .isAcd = row.isAcd,
           .afterCallTime = 30},
          details);
    // Set for queue calls so that the check below, that no current queue call is left, has
    // something to clear.
    if (row.isAcd) hub().setCurrentAcdCall(4);

    telvox::CallInfo ended = reported(4, pjsipInvStateDisconnected);
    ended.lastStatusCode = telvox::PjsipStatusCode::pjsipScOk;
    ended.lastReason = row.reason;
    ended.connectDuration = row.connected;
    report(ended);

    EXPECT_EQ(word(), row.wordAfter);
    EXPECT_EQ(state().currentAcdCall, std::nullopt);
    // The stored state is back to its defaults apart from the id, so nothing of the ended call,
    // such as the queue flag, is carried over.
    EXPECT_EQ(scope().read(callStateProvider(4)), CallState{.callId = 4});
    if (row.limit == 0) return;
    // Checks both sides of the limit: with 30 the word still stands after 29 seconds and is
    // "Online" after 30.
    advance(std::chrono::seconds(row.limit - 1));
    EXPECT_EQ(word(), row.wordAfter);
    advance(std::chrono::seconds(1));
    EXPECT_EQ(word(), "Online");
}

// For a queue call the talk decides: a connected time of {5, 0} or {0, 1} leads to the after-call
// word, so either part counts. Without talk the reason decides, "Decline" giving a break and a
// normal end "Online". An ordinary call keeps a break that was already set, keeps the talking word
// while another call is up, and otherwise ends in "Online". A card call gets the after-call word
// even beside another call.
INSTANTIATE_TEST_SUITE_P(
    Table, PresenceAfterCallTest,
    ::testing::Values(
        AfterCallCase{.what = "not ready for calls", .ready = false, .wordAfter = "op_away"},
        AfterCallCase{.what = "queue call declined unanswered", .isAcd = true, .reason = "Decline",
                      .wordAfter = "op_break"},
        AfterCallCase{.what = "queue call ended unanswered", .isAcd = true, .wordAfter = "Online"},
        AfterCallCase{.what = "queue call talked whole seconds", .isAcd = true, .connected = {5, 0},
                      .wordAfter = "op_aftercall", .limit = 30},
        AfterCallCase{.what = "queue call talked a fraction", .isAcd = true, .connected = {0, 1},
                      .wordAfter = "op_aftercall", .limit = 30},
        AfterCallCase{.what = "card call", .cardCall = true, .otherCallUp = true, .wordAfter = "op_aftercall",
                      .limit = 600},
        AfterCallCase{.what = "other call during a break", .wordBefore = "op_break", .wordAfter = "op_break"},
        AfterCallCase{.what = "last other call", .wordAfter = "Online"},
        AfterCallCase{.what = "other call beside another", .otherCallUp = true, .wordAfter = "op_talking"},
        AfterCallCase{.what = "last call of a non-operator", .isOperator = false, .wordAfter = "Online"},
        AfterCallCase{.what = "call of a non-operator beside another", .isOperator = false, .otherCallUp = true,
                      .wordAfter = "op_talking"}),
    [](const ::testing::TestParamInfo<AfterCallCase>& info) {
        std::string name = info.param.what;
        // The test library accepts only letters, digits and underscores in these names, and they
        // must differ from each other. The cast is needed because isalnum is undefined for a
        // negative char.
        for (char& c : name) {
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        }
        return name;
    });

// The card is asked of the PBX in real time; its tokens expire in real time.
class OperatorCardTest : public KnownCallRulesFixture {
protected:
    // One fake PBX serves the whole suite, so its rules and recorded requests outlast a single
    // test.
    static void SetUpTestSuite() { pbx_ = test_support::startSuitePbx(false); }
    static void TearDownTestSuite() { test_support::stopSuitePbx(pbx_); }

    // The settings override has to be in the list before scope() is first called. Old rules and
    // requests are cleared before the sign-in, because a failing rule left by an earlier test
    // would otherwise still answer here.
    OperatorCardTest() {
        nimbo::DomainSettings settings;
        settings.s112Type = 1;
        extraOverrides.push_back(domainSettingsProvider.overrideWithValue(
            platform::state::AsyncValue<std::optional<nimbo::DomainSettings>>::ofData(settings)));
        pbx_->clearRules();
        pbx_->clearRequests();
        scope().set(endpointProvider, pbx_->endpoint());
        hub();
        test_support::signInToPbx(scope(), peers::FakePbx::kOperator);
        hub().readyToRecieveCalls(true);
    }
    // The scope's timers run on this fixture's clock.
    ~OperatorCardTest() override { scope_.reset(); }

    // A queue call from `number` (555) with the session "s-1" answered.
    void answerQueueCall(int callId, const std::string& number = "555") {
        // The call is stored as ringing, so the confirmed report is the moment of the answer. The
        // host given here is the one a plain number gets in its address.
        known(callId, {.callId = callId, .callType = CallType::inc, .sessionId = "s-1", .state = pjsipInvStateEarly,
                       .isAcd = true},
              CallDetails::unknown(number, "demo.pbx.test"));
        report(reported(callId, pjsipInvStateConfirmed));
    }
    // Empty means that neither a wait nor an error is being shown.
    std::optional<WebViewProviderCardNewCardLoadingState> loading() {
        return scope().read(webViewProviderCardNewCardLoadingStateProvider);
    }

    // These members are built before the constructor's body first uses the scope. They are also
    // gone before the base destructor runs, so the reset there would come too late for timers that
    // use this clock.
    platform::VirtualScheduler realTimeClock{platform::WallClock::now()};
    platform::ScopedScheduler useRealTimeClock{realTimeClock};
    static inline peers::FakePbx* pbx_ = nullptr;
};

TEST_F(OperatorCardTest, AnsweredQueueCallAsksForTheCardAndShowsTheWaitThenClearsItOrShowsTheError) {
    answerQueueCall(3);
    EXPECT_EQ(word(), "op_connected");
    // The notice is there as soon as the report returns, before the PBX has answered.
    EXPECT_EQ(loading(), (WebViewProviderCardNewCardLoadingState{false, "Loading card, please wait..."}));
    ASSERT_TRUE(test_support::waitUntil([&] { return !loading(); }));
    const auto requests = pbx_->requests();
    // Checked before the search below, whose result is dereferenced without a test for the end.
    ASSERT_EQ(std::ranges::count(requests, "/webapi/rmo/s112/redirect_command", &peers::fake_pbx::Request::path), 1);
    const auto sent = nlohmann::json::parse(
        std::ranges::find(requests, "/webapi/rmo/s112/redirect_command", &peers::fake_pbx::Request::path)->body);
    EXPECT_EQ(sent["function"], "CreateCard");
    EXPECT_EQ(sent["from"], "sip:555@demo.pbx.test");
    EXPECT_EQ(sent["sessionId"], "s-1");

    // Added after the first card succeeded, so the same request now gets status 500 for the second
    // call.
    peers::fake_pbx::ScriptRule failing;
    failing.path = "/webapi/rmo/s112/redirect_command";
    failing.status = 500;
    failing.body = R"({"message":"card service down"})";
    pbx_->addRule(failing);
    answerQueueCall(5);
    // Waits for the error and not just for a notice, since the "please wait" text is shown first
    // here too.
    ASSERT_TRUE(test_support::waitUntil([&] { return loading() && loading()->isError; }));
    EXPECT_TRUE(loading()->text.starts_with("Error creating card: ")) << loading()->text;
    EXPECT_EQ(scope().read(callStateProvider(5)).state, pjsipInvStateConfirmed) << "the call goes on";
}

// The card names the caller by the one address builder: an unknown caller's
// number that holds its own host keeps it, and one that no address can hold
// is not sent.
TEST_F(OperatorCardTest, TheCardsCallerIsAnAddressOfTheOneBuilder) {
    // The first number brings its own host, which stays in place of demo.pbx.test. The next two
    // hold characters that would add a parameter or a second address, and the last is 1,048,576
    // digits long; for these the expected caller is null.
    const struct {
        std::string number;
        nlohmann::json from;
    } cases[] = {
        {"555@other.example", "sip:555@other.example"},
        {"555;maddr=127.0.0.1", nullptr},
        {"555>,<sip:999@127.0.0.1", nullptr},
        {std::string(1 << 20, '5'), nullptr},
    };
    int callId = 10;
    for (const auto& c : cases) {
        // Shortened so that a failure message does not print the million digits.
        SCOPED_TRACE(c.number.substr(0, 30));
        // Without this the search below would find the request of the row before.
        pbx_->clearRequests();
        answerQueueCall(++callId, c.number);
        // Both variables live outside the callback, because the iterator points into the list and
        // is used after the wait. Each poll replaces the list and searches again, so the two
        // always belong together.
        std::vector<peers::fake_pbx::Request> requests;
        auto request = requests.end();
        ASSERT_TRUE(test_support::waitUntil([&] {
            requests = pbx_->requests();
            request = std::ranges::find(requests, "/webapi/rmo/s112/redirect_command", &peers::fake_pbx::Request::path);
            return request != requests.end();
        }));
        // A request goes out even when the caller cannot be put into an address. A missing field
        // and a null one both read as null here, so either form fits the last three rows.
        EXPECT_EQ(nlohmann::json::parse(request->body).value("from", nlohmann::json()), c.from);
    }
}

}  // namespace
}  // namespace corvala
