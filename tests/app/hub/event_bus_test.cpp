// The main window's event bus against the run's own broker: the hub's real
// bus parts, with the call control journalled.

#include "app/hub/event_bus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

#include "app/features/calls/state/call_events.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/sign_in/state/deployment.h"
#include "app/hub/main_window_hub.h"
#include "app/services/bus/bus_messages.h"
#include "app/session/account/domain.h"
#include "app/session/account/token_notifier.h"
#include "hub_fixture.h"
#include "pbx_broker_side.h"
#include "tests/support/error_log.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_call_control_port.h"

using namespace test_support;

namespace corvala {
namespace {

using telvox::PjsipInvState;
using test_support::PausedBroker;
using test_support::PbxBrokerSide;
using test_support::waitUntil;
using DomainSettingsValue = platform::state::AsyncValue<std::optional<nimbo::DomainSettings>>;

// The settings of the signed-in domain as the tests see them. The fixture overrides
// domainSettingsProvider to watch this cell, so a scope().set on it reaches the bus the way a
// finished or failed fetch would.
const auto domainSettings = platform::state::cell(DomainSettingsValue{});

// Both names are written out in full for user 101 of example.test, the session HubFixture signs
// in, so they check what the bus derives from that session. Change them together with
// HubFixture::session.
const std::string queue = "mq.notify.corvala.101@example.test";
const std::string routingKey = "notify.corvala.101@example.test";

// Encodes one segment as a JWT has it: base64url without padding. The 13 bytes of {"sub":"101"}
// become 18 characters, where plain base64 would add "==".
std::string jwtPart(const std::string& json) {
    return QByteArray::fromStdString(json)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals)
        .toStdString();
}

// The caller chooses the header, since the tests vary its kid. The third segment is a plain word
// and no real signature, so such a token suits code that reads the header without verifying it.
std::string token(const std::string& header) {
    return jwtPart(header) + "." + jwtPart(R"({"sub":"101"})") + ".signature";
}

std::string brokerUrl(const std::string& userInfo) {
    return "amqp://" + userInfo + "127.0.0.1:" + std::to_string(PbxBrokerSide::address().port);
}

// Runs the hub with its real bus parts against the broker, while call control writes to a journal.
// A test signs in, waits for consuming(), sends commands through pbx and reads the journal or the
// scope. hub() is made public because the command cases call it from lambdas that are not members.
class EventBusTest : public HubFixture {
public:
    using HubFixture::hub;

protected:
    // The overrides are set here because scope() reads extraOverrides once, when it builds the
    // scope. Two of them name handles the fixture overrides as well; scope() appends these after
    // its own, and the tests depend on these taking effect.
    EventBusTest() {
        extraOverrides = {
            hubPartsProvider.overrideWith([](platform::state::Ref& ref) {
                // Keeps the real parts, through which events and operator states reach the broker,
                // and replaces just the publishing of the user's own presence with a function that
                // does nothing.
                auto parts = mainWindowHubParts(ref, nullptr);
                parts.publishOwnPresence = [](const telvox::PresenceStatus&) {};
                return parts;
            }),
            callControlPortProvider.overrideWith([this](platform::state::Ref&) -> std::shared_ptr<CallControlPort> {
                // Writes to this class's journal and not to the fixture's controlRequests, so
                // callsFor can clear and read it on its own.
                return std::make_shared<FakeCallControlPort>(calls);
            }),
            domainSettingsProvider.overrideWith([](platform::state::Ref& ref) { return ref.watch(domainSettings); }),
        };
    }
    // Signing out makes the bus delete its queue, and the wait keeps that queue from meeting the
    // next test, which uses the same name. The scope goes last but still here: its overrides point
    // at calls, which is destroyed before the base class would drop the scope. If a test has
    // already reset the scope, scope() builds a new one for these steps.
    ~EventBusTest() override {
        scope().set(authorizationDataProvider, nullptr);
        waitUntil([&] { return !pbx.queueExists(queue); });
        scope_.reset();
    }

    // Signs the operator in and lets the domain's settings arrive.
    void signInWithBroker(const std::string& rabbitUrl) {
        signIn(true);
        settingsArrive(rabbitUrl);
    }
    // Also serves to trigger a rebuild while signed in. The first call gives a card URL ending in
    // /1 and the second one ending in /2, so even a repeated broker URL counts as new settings.
    void settingsArrive(const std::string& rabbitUrl) {
        nimbo::DomainSettings settings;
        settings.s112Type = 2;
        // The broker URL is not compared: new settings differ in what is.
        settings.s112Url = "https://card.example.test/" + std::to_string(++arrivals);
        settings.pellixUrl = "https://bus.example.test";
        settings.rabbitUrl = rabbitUrl;
        scope().set(domainSettings, DomainSettingsValue::ofData(settings));
    }
    // Refers to the notifier's current state, so call it afresh in each poll and copy out what has
    // to survive a rebuild, as the tests do with the first consumer.
    const EventBusState& bus() { return scope().notifier(eventBusProvider)->state(); }
    // Gives false when no consumer appears in time. Assert it before sending commands: a broker
    // drops a message whose routing key has no queue bound to it yet.
    bool consuming() { return waitUntil([&] { return bus().consumer.has_value(); }); }

    // Sends the command, then one that is sure to place a call, and waits for
    // that: the commands are handled in order, so the first one is done.
    std::vector<std::string> callsFor(const std::string& body) {
        // Drops what signing in or a case's preparation asked of call control, so the result holds
        // the effect of this command alone.
        calls.calls.clear();
        pbx.sendCommand(routingKey, body);
        // The marker carries a communicationId because a LocalMakeCall without one places no call,
        // and the wait below would then run out.
        pbx.sendCommand(routingKey, R"({"payload":{"event":"LocalMakeCall","number":"999","login":"101@example.test",
                                       "communicationId":"end"}})");
        EXPECT_TRUE(waitUntil([&] { return !calls.calls.empty() && calls.calls.back() == "makeCall(sip:999@example.test)"; }));
        auto journal = calls.calls;
        if (!journal.empty()) journal.pop_back();
        return journal;
    }

    PbxBrokerSide pbx;
    CallLog calls;
    int arrivals = 0;
};

// One source of broker credentials, or a mix of them, and whether the broker accepts the login
// that results.
struct BrokerUrlCase {
    const char* name;
    std::string rabbitUrl;
    // Keys and values put into the settings box before the scope exists.
    std::vector<std::pair<std::string, std::string>> settings;
    bool consumes;
    // The account deployment.json names, as the sign-in hands it on.
    std::optional<auth::BusAccount> deployed = std::nullopt;

    // Lets GoogleTest print the case's name in place of the raw bytes of the struct.
    friend void PrintTo(const BrokerUrlCase& c, std::ostream* out) { *out << c.name; }
};

class BrokerUrlTest : public EventBusTest, public testing::WithParamInterface<BrokerUrlCase> {};

TEST_P(BrokerUrlTest, SigningInConsumesTheOperatorsQueueAsTheUrlOrTheSettingSays) {
    // The settings go into the box before the first use of scope(), so they are in place when
    // Settings is built.
    for (const auto& [key, value] : GetParam().settings) setSetting(key, value);
    // Set before the sign-in, so the account is already known when the bus first works out its
    // credentials.
    scope().set(auth::deployedBusAccountProvider, GetParam().deployed);
    signInWithBroker(GetParam().rabbitUrl);
    // A refused login has to show as a failure that starts with "login: ", which tells wrong
    // credentials from other reasons for not consuming.
    if (!GetParam().consumes) {
        ASSERT_TRUE(waitUntil([&] { return bus().failure.has_value(); }));
        EXPECT_TRUE(bus().failure->starts_with("login: ")) << *bus().failure;
        return;
    }
    ASSERT_TRUE(consuming()) << bus().failure.value_or("");
    EXPECT_TRUE(pbx.queueExists(queue));
    // That the queue exists does not show that it is bound. A command sent with the routing key
    // and carried out does.
    EXPECT_EQ(callsFor(R"({"payload":{"event":"LocalMakeCall","number":"201","login":"101@example.test",
                        "communicationId":"c-1"}})"),
              std::vector<std::string>{"makeCall(sip:201@example.test)"})
        << "bound with the operator's routing key";
}

// Together the cases fix the order of the credential sources. When the URL names no user, the
// deployment's account is taken, and the settings come after it. The last case shows this by
// failing: the settings hold the accepted guest account, yet the deployment's account is used and
// refused. The names become parts of test names, so they must be unique and hold just letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Urls, BrokerUrlTest,
    testing::Values(BrokerUrlCase{"MixedCaseCredentialsAreLowerCased", brokerUrl("GuEsT:GUEST@"), {}, true},
                    BrokerUrlCase{"NoUserInformationTakesTheSetting", brokerUrl(""),
                                  {{"busUser", "guest"}, {"busPassword", "guest"}}, true},
                    BrokerUrlCase{"TheSettingsDefaultIsNotTheBrokersUser", brokerUrl(""), {}, false},
                    BrokerUrlCase{"NoUserInformationTakesTheDeploymentsAccount", brokerUrl(""), {}, true,
                                  auth::BusAccount{"guest", "guest"}},
                    BrokerUrlCase{"TheDeploymentsAccountGoesBeforeTheSetting", brokerUrl(""),
                                  {{"busUser", "guest"}, {"busPassword", "guest"}}, false,
                                  auth::BusAccount{"tovik", "tovik"}}),
    [](const auto& info) { return std::string(info.param.name); });

// One command body, the state to arrange before it is sent, and the calls expected from it, in
// order and without callsFor's marker.
struct CommandCase {
    const char* name;
    // Takes the scope as an argument because scope() is protected in the fixture and a lambda
    // outside the class cannot call it.
    std::function<void(EventBusTest&, platform::state::Scope&)> before;
    std::string body;
    std::vector<std::string> calls;

    friend void PrintTo(const CommandCase& c, std::ostream* out) { *out << c.name; }
};

class BusCommandTest : public EventBusTest, public testing::WithParamInterface<CommandCase> {};

// Makes a call exist for the hub by writing its state directly, with no request to call control
// and so no entry in the journal. Fields other than the id and the state keep their defaults.
void running(platform::state::Scope& scope, int callId, PjsipInvState state) {
    scope.set(callStateProvider(callId), CallState{.callId = callId, .state = state});
}

// Shared by several cases and by the transfer test, which checks the number 301 and the id c-9
// again. The full address is accepted because its host is the operator's own domain.
const std::string conference =
    R"({"payload":{"event":"LocalConferenceCall","number":"sip:301@example.test","login":"101@example.test","communicationId":"c-9"}})";

// The bus consumes before the state is arranged, and the command goes out last, so each case meets
// a running bus and a finished arrangement.
TEST_P(BusCommandTest, CommandsReachCallControl) {
    signInWithBroker(brokerUrl("guest:guest@"));
    ASSERT_TRUE(consuming());
    GetParam().before(*this, scope());
    EXPECT_EQ(callsFor(GetParam().body), GetParam().calls);
}

// An empty list of calls is a real result and not a timeout: the marker command sent afterwards
// has been carried out by then. Cases that expect nothing are best kept one difference away from a
// case that expects calls, so that the reason for the refusal stays clear.
INSTANTIATE_TEST_SUITE_P(
    Commands, BusCommandTest,
    testing::Values(
        CommandCase{"MakeCallWithoutCommunicationIdPlacesNothing", [](auto&, auto&) {},
                    R"({"payload":{"event":"LocalMakeCall","number":"201","login":"101@example.test"}})", {}},
        CommandCase{"BlankNumberPlacesNothing", [](auto&, auto&) {},
                    R"({"payload":{"event":"LocalMakeCall","number":" ","login":"l","communicationId":"c"}})", {}},
        // A number is a number of the domain: nothing that names a host, a
        // port, parameters or headers reaches call control.
        CommandCase{"MakeCallToAnotherHostWithHeadersPlacesNothing", [](auto&, auto&) {},
                    R"({"payload":{"event":"LocalMakeCall","number":"999@127.0.0.1:5099?X-Injected=yes",)"
                    R"("login":"101@example.test","communicationId":"c"}})",
                    {}},
        CommandCase{"MakeCallToAnAddressCutAtItsBracketsPlacesNothing", [](auto&, auto&) {},
                    R"({"payload":{"event":"LocalMakeCall","number":"200@127.0.0.1:5099>;x=<sip:999",)"
                    R"("login":"101@example.test","communicationId":"c"}})",
                    {}},
        CommandCase{"MakeCallWithHeadersPlacesNothing", [](auto&, auto&) {},
                    R"({"payload":{"event":"LocalMakeCall","number":"201?X-Injected=yes","login":"l","communicationId":"c"}})",
                    {}},
        CommandCase{"MakeCallOfAnotherDomainsUriPlacesNothing", [](auto&, auto&) {},
                    R"({"payload":{"event":"LocalMakeCall","number":"sip:201@other.example","login":"l","communicationId":"c"}})",
                    {}},
        CommandCase{"ConferenceToAnotherHostLeavesTheAcdCallAlone",
                    [](EventBusTest& test, auto& scope) {
                        // With a confirmed ACD call in place a conference would go ahead, so the
                        // foreign host in the number is what stops it, and the call is not put on
                        // hold either.
                        test.hub().setCurrentAcdCall(3);
                        running(scope, 3, PjsipInvState::pjsipInvStateConfirmed);
                    },
                    R"({"payload":{"event":"LocalConferenceCall","number":"301@127.0.0.1:5099","login":"l","communicationId":"c"}})",
                    {}},
        CommandCase{"NotJsonIsDropped", [](auto&, auto&) {}, "not json", {}},
        CommandCase{"PayloadNotAnObjectIsDropped", [](auto&, auto&) {}, R"({"payload":7})", {}},
        CommandCase{"UnknownEventIsIgnored", [](auto&, auto&) {}, R"({"payload":{"event":"Other"}})", {}},
        CommandCase{"CallTerminatedEndsTheRunningCardCall",
                    [](auto&, auto& scope) {
                        // The card's call id is not enough for a hangup. The next case sets the
                        // same id without a call state and expects no call to be ended.
                        scope.set(formCardCallIdProvider, std::optional(4));
                        running(scope, 4, PjsipInvState::pjsipInvStateConfirmed);
                    },
                    R"({"payload":{"event":"LocalCallTerminated"}})", {"hangupCall(4)"}},
        CommandCase{"CallTerminatedAfterTheCardCallEndedDoesNothing",
                    [](auto&, auto& scope) { scope.set(formCardCallIdProvider, std::optional(4)); },
                    R"({"payload":{"event":"LocalCallTerminated"}})", {}},
        CommandCase{"StateOperatorOnlineBringsTheOperatorBack",
                    [](EventBusTest& test, auto&) { test.hub().readyToRecieveCalls(true); },
                    R"({"payload":{"event":"StateOperator","state":"online"}})", {"updatePresence(Online)"}},
        CommandCase{"StateOperatorWithoutPresenceChangesNothing", [](auto&, auto&) {},
                    R"({"payload":{"event":"StateOperator","state":"online"}})", {}},
        CommandCase{"StateOperatorOtherStateIsIgnored", [](auto&, auto&) {},
                    R"({"payload":{"event":"StateOperator","state":"op_break"}})", {}},
        CommandCase{"ConferenceOnlyRingingAcdCallDoesNothing",
                    [](EventBusTest& test, auto& scope) {
                        // Differs from the last case in the call's state alone: early means still
                        // ringing, and a conference needs a confirmed call.
                        test.hub().setCurrentAcdCall(3);
                        running(scope, 3, PjsipInvState::pjsipInvStateEarly);
                    },
                    conference, {}},
        CommandCase{"ConferenceWhileATransferRunsDoesNothing",
                    [](EventBusTest& test, auto& scope) {
                        // The ACD call is ready for a conference here. The transfer already
                        // recorded for call 5 is what blocks it, so a second one cannot replace
                        // the first.
                        test.hub().setCurrentAcdCall(3);
                        running(scope, 3, PjsipInvState::pjsipInvStateConfirmed);
                        scope.set(transferringCallProvider, std::optional(5));
                    },
                    conference, {}},
        CommandCase{"ConferenceHoldsTheAcdCallAndCallsTheTarget",
                    [](EventBusTest& test, auto& scope) {
                        // The expected order matters as much as the calls: the ACD call goes on
                        // hold before the target is dialled.
                        test.hub().setCurrentAcdCall(3);
                        running(scope, 3, PjsipInvState::pjsipInvStateConfirmed);
                    },
                    conference, {"setHold(3)", "makeCall(sip:301@example.test)"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Looks past the journal at what the hub records about each call: first a plain card call, then a
// conference that turns the ACD call into an attended transfer.
TEST_F(EventBusTest, CardCallsCarryTheCardAndTheConferenceSetsUpTheTransfer) {
    signInWithBroker(brokerUrl("guest:guest@"));
    ASSERT_TRUE(consuming());
    ASSERT_EQ(callsFor(R"({"payload":{"event":"LocalMakeCall","number":"sip:201@example.test",
                        "login":"101@example.test","communicationId":"c-7"}})"),
              std::vector<std::string>{"makeCall(sip:201@example.test)"});

    hub().setCurrentAcdCall(3);
    running(scope(), 3, PjsipInvState::pjsipInvStateConfirmed);
    // Sent directly and not through callsFor, whose marker would place another card call after the
    // transfer call and disturb the details read below.
    pbx.sendCommand(routingKey, conference);
    // The checks that follow read without waiting, so the whole transfer has to be set up by the
    // time this id can be seen.
    ASSERT_TRUE(waitUntil([&] { return scope().read(transferringCallProvider).has_value(); }));
    EXPECT_EQ(scope().read(transferringCallProvider), 3);
    EXPECT_EQ(scope().read(transferTypeProvider), TransferType::attended);
    const CallState held = scope().read(callStateProvider(3));
    EXPECT_TRUE(held.hold && held.isTransferring);
    // The transfer's target and the outgoing call are two records of the same conference. Both
    // come from the card and carry c-9, but just the outgoing one is marked as made for a
    // transfer.
    const CallDetails target = scope().read(transferringCallDetailsProvider);
    EXPECT_TRUE(target.fromCard);
    EXPECT_FALSE(target.forTransfer);
    EXPECT_EQ(target.communicationId, "c-9");
    const auto outgoing = scope().read(outgoingCallDetailsProvider);
    ASSERT_TRUE(outgoing);
    EXPECT_TRUE(outgoing->fromCard && outgoing->forTransfer);
    EXPECT_EQ(outgoing->communicationId, "c-9");
    EXPECT_EQ(outgoing->number.number, "301");

    const auto dialled = scope().read(lastCallDetailsProvider);
    ASSERT_EQ(dialled.size(), 3u) << "the card call, the one that marks its end, the transfer call";
    // The list runs from the oldest call to the newest, so the front is the call to 201 made
    // before the marker and the conference.
    const CallDetails& card = dialled.front().details;
    EXPECT_TRUE(card.fromCard);
    EXPECT_FALSE(card.forTransfer);
    EXPECT_EQ(card.communicationId, "c-7");
}

// Bodies made to exhaust the window's stack (nlohmann copies and dumps a value
// one stack frame per level) or its memory are refused before anything reads
// them, each in one line, and the next command is carried out.
TEST_F(EventBusTest, CommandsNestedTooDeepOrTooLargeAreRefusedInOneLineEach) {
    signInWithBroker(brokerUrl("guest:guest@"));
    ASSERT_TRUE(consuming());
    // Puts the text in unquoted as the event's value, so it can be bare brackets, or a string
    // followed by further members of the payload.
    const auto event = [](const std::string& value) { return R"({"payload":{"event":)" + value + "}}"; };
    // The first body has over 200,000 bytes and falls to the size limit. The second has 60,022
    // bytes, under 65,536, so the depth limit has to catch it. The third is barely nested, but its
    // id alone takes up maxCommandBytes and the JSON around it goes past the limit.
    const struct {
        const char* name;
        std::string body;
        const char* refusal;
    } cases[] = {
        {"100,000 levels", event(std::string(100'000, '[') + std::string(100'000, ']')), "larger than 65536 bytes"},
        {"30,000 levels within the bound", event(std::string(30'000, '[') + std::string(30'000, ']')),
         "nested deeper than 64 levels"},
        {"a long command", event(R"("LocalMakeCall","number":"201","login":"l","communicationId":")" +
                                 std::string(maxCommandBytes, 'c') + "\""),
         "larger than 65536 bytes"},
    };
    for (const auto& c : cases) {
        // A new log for each case, so the count of one below belongs to this command.
        ErrorLog errors;
        EXPECT_EQ(callsFor(c.body), std::vector<std::string>{}) << c.name;
        // Stops the test unless there is exactly one message, since front() on an empty list is
        // undefined.
        ASSERT_EQ(errors.messages.size(), 1u) << c.name;
        EXPECT_NE(errors.messages.front().find(c.refusal), std::string::npos) << errors.messages.front();
    }
}

// A number refused from outside is quoted in its log line as a bounded,
// escaped excerpt, not whole.
TEST_F(EventBusTest, ARefusedNumberIsQuotedInItsLogLineAsAnExcerpt) {
    signInWithBroker(brokerUrl("guest:guest@"));
    ASSERT_TRUE(consuming());
    // 16,384 digits stay well under the 65,536 bytes allowed for a command, so the body is read
    // and the refusal comes from the check of the number.
    const std::string number(16 * 1024, '7');
    EXPECT_EQ(callsFor(R"({"payload":{"event":"LocalMakeCall","number":")" + number +
                       R"(","login":"l","communicationId":"c"}})"),
              std::vector<std::string>{});
    const auto refusal = std::ranges::find_if(
        log.lines, [](const std::string& line) { return line.find("dialling: not calling") != std::string::npos; });
    ASSERT_NE(refusal, log.lines.end());
    // Compares the whole line: the first 120 digits, then the full length in bytes, then the
    // reason.
    EXPECT_EQ(*refusal, "[E] dialling: not calling the outside number \"" + number.substr(0, 120) +
                            "... (16384 bytes)\": the number is longer than any number");
}

TEST_F(EventBusTest, EventsGoOutByteExactHeadedByTheTokensKidAndNotWithoutOne) {
    signInWithBroker(brokerUrl("guest:guest@"));
    ASSERT_TRUE(consuming());
    // The token's kid, proc-1, has to come back as the process header of the events that follow.
    scope().notifier(tokenProvider)->setPellixTokens(token(R"({"alg":"HS256","kid":"proc-1"})"));
    // Becoming ready is itself an event: the hub announces the operator as online without a call
    // to publishQvtEvent.
    hub().readyToRecieveCalls(true);
    // Compared as text and not as parsed JSON, so the order of the keys and the absence of spaces
    // count too.
    EXPECT_EQ(pbx.nextEvent(),
              R"({"headers":{"process":"proc-1"},"payload":{"event":"StateOperator","login":"101@example.test","state":"online"}})");

    const CallResultPayload result{.event = "LocalMakeCallResult",
                                   .parties = {.sessionId = "call-1",
                                               .communicationId = "c-7",
                                               .number = "201@example.test",
                                               .login = "101@example.test"},
                                   .result = "1"};
    hub().publishQvtEvent(result.toJson());
    EXPECT_EQ(pbx.nextEvent(),
              R"({"headers":{"process":"proc-1"},"payload":{"event":"LocalMakeCallResult","sessionId":"call-1",)"
              R"("communicationId":"c-7","number":"201@example.test","login":"101@example.test","result":"1"}})");

    // One token has a well-formed header without a kid, the other is no token at all. An event
    // published under either must be dropped and not kept for later.
    for (const auto& unusable : {token(R"({"alg":"HS256"})"), std::string("0")}) {
        scope().notifier(tokenProvider)->setPellixTokens(unusable);
        hub().publishQvtEvent(result.toJson());
    }
    // With a kid again, the marker has to be the next event to arrive. Had one of the two results
    // been sent, or held back until a kid was known, it would come out first.
    scope().notifier(tokenProvider)->setPellixTokens(token(R"({"kid":"proc-2"})"));
    hub().publishQvtEvent(nlohmann::ordered_json{{"event", "marker"}});
    EXPECT_EQ(pbx.nextEvent(), R"({"headers":{"process":"proc-2"},"payload":{"event":"marker"}})")
        << "nothing went out without a kid";
}

TEST_F(EventBusTest, SignOutDeletesTheQueueAndNewSettingsBuildTheBusAgain) {
    signInWithBroker(brokerUrl("guest:guest@"));
    ASSERT_TRUE(consuming());
    // A copy, because the rebuild replaces the consumer in the state.
    const auto first = *bus().consumer;

    // New settings while consuming: the queue is deleted and declared again.
    settingsArrive(brokerUrl("GUEST:guest@"));
    // Waiting for a consumer alone could be met by the old session, so the wait also asks for one
    // that differs from the first.
    ASSERT_TRUE(waitUntil([&] { return bus().consumer && *bus().consumer != first; }));
    EXPECT_EQ(callsFor(R"({"payload":{"event":"LocalMakeCall","number":"202","login":"l","communicationId":"c"}})"),
              std::vector<std::string>{"makeCall(sip:202@example.test)"});

    scope().set(authorizationDataProvider, nullptr);
    // The state drops the consumer at once on sign-out, while the broker deletes the queue in its
    // own time, hence the wait on the next line.
    EXPECT_FALSE(bus().consumer);
    EXPECT_TRUE(waitUntil([&] { return !pbx.queueExists(queue); }));
}

// A fetch of the settings that fails keeps the earlier settings: the bus is
// built again from them, as from new ones.
TEST_F(EventBusTest, FailedSettingsThatCarryEarlierOnesBuildTheBusAgain) {
    signInWithBroker(brokerUrl("guest:guest@"));
    ASSERT_TRUE(consuming());
    const auto first = *bus().consumer;
    // withError is called on the value now in the cell, so the new value carries both the error
    // and the earlier settings.
    scope().set(domainSettings,
                scope().read(domainSettings).withError(std::make_exception_ptr(std::runtime_error("offline"))));
    ASSERT_TRUE(waitUntil([&] { return bus().consumer && *bus().consumer != first; }));
    EXPECT_EQ(callsFor(R"({"payload":{"event":"LocalMakeCall","number":"203","login":"l","communicationId":"c"}})"),
              std::vector<std::string>{"makeCall(sip:203@example.test)"});
}

// A broker that stops answering holds neither the rebuild nor the window: the
// old session's tear-down gives up in time, and the bus ends at once.
TEST_F(EventBusTest, ABrokerThatStopsAnsweringHoldsNeitherTheRebuildNorTheWindow) {
    signInWithBroker(brokerUrl("guest:guest@"));
    ASSERT_TRUE(consuming());
    {
        // The pause ends with this block, which lets the new session log in below without settings
        // arriving again.
        PausedBroker paused;
        settingsArrive(brokerUrl("guest:guest@"));
        // The new session starts once the old one has given up; its login then fails.
        ASSERT_TRUE(waitUntil([&] { return bus().failure.has_value(); }));
    }
    ASSERT_TRUE(consuming()) << "the new session consumes once the broker answers";
    // Paused a second time for the end of the bus: both the sign-out and the destruction of the
    // scope must return without an answer. This object goes at the end of the test body, so the
    // broker answers again when the fixture's destructor asks about the queue.
    PausedBroker paused;
    scope().set(authorizationDataProvider, nullptr);
    scope_.reset();
}

}  // namespace
}  // namespace corvala
