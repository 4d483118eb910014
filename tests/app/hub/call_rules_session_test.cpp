// The call rules over the real SIP core, with sipp as the PBX that calls the
// operator 101 through kamailio. The hub's timers run on the virtual clock;
// the SIP traffic runs in real time. One core per process, so one story per
// test.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/calls/state/active_call_actions.h"
#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/operator_calls.h"
#include "app/features/calls/state/outgoing_call.h"
#include "app/features/calls/state/transfer.h"
#include "app/features/web_panels/state/account_page_messages.h"
#include "app/features/web_panels/state/campaign.h"
#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules.h"
#include "app/hub/event_bus.h"
#include "app/hub/main_window_hub.h"
#include "app/hub/sip_call_control.h"
#include "app/hub/sip_call_control.h"
#include "app/services/sip/sip_state.h"
#include "app/session/account/domain.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/instance_handles.h"
#include "app/session/window/details_panel.h"
#include "app/session/window/window_state_notifier.h"
#include "pbx_broker_side.h"
#include "platform/multiwindow/window_host.h"
#include "platform/virtual_scheduler.h"
#include "telvox/library_context.h"
#include "telvox/pjproject_binds/call.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/fake_window_port.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/sipp.h"

using namespace test_support;

namespace corvala {
namespace {

using enum telvox::PjsipInvState;
using test_support::Kamailio;
using test_support::Sipp;
using test_support::waitUntil;

using DomainSettingsValue = platform::state::AsyncValue<std::optional<nimbo::DomainSettings>>;
const auto domainSettings = platform::state::cell(DomainSettingsValue{});

const std::string queueHeaders = "X-AftercallTime: 30\nX-AutobreakTime: 2\nX-CallGroupId: 5\nX-CallType: ACD";

class CallRulesSessionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    CallRulesSessionTest() {
        test_support::awaitTask(window->controller().initSipCore());
        window->registerAccountAt(registrar.address(), kPassword);
        EXPECT_TRUE(waitUntil([&] {
            const auto status = scope().read(sipRegStatusProvider);
            return status && status->info.regIsActive;
        }));
        hub();
        scope().set(authorizationDataProvider,
                    std::make_shared<AuthorizationData>(
                        AuthorizationData{.userName = "101", .domainName = "127.0.0.1", .isOperator = true}));
    }

    ~CallRulesSessionTest() override {
        window.reset();
        telvox::LibraryContext::close();
    }

    platform::state::Scope& scope() { return *window->scope; }
    AppStateNotifier& hub() { return *scope().notifier(appStateControllerProvider); }
    CallRules& rules() { return *scope().read(callRulesProvider); }
    std::string word() { return hub().state().appPresence ? hub().state().appPresence->statusText : "(none)"; }

    // The PBX calling 101 from `from` with the header lines (one a line);
    // it takes the refusal `refusal`.
    std::unique_ptr<Sipp> call(const std::string& headers, const std::string& from = "pbx",
                               const std::string& contact = "pbx", const std::string& refusal = "603") {
        return callingInThrough(registrar, media.port(),
                                {.from = from, .contact = contact, .headers = headers, .refusal = refusal});
    }

    // The id of the next call the rules list.
    int nextListed() {
        const std::size_t before = scope().read(callIdsProvider).size();
        EXPECT_TRUE(waitUntil([&] { return scope().read(callIdsProvider).size() > before; }));
        return scope().read(callIdsProvider).back();
    }
    // The operator's call to `user`, answered.
    int answeredCallTo(const std::string& user) {
        window->controller().makeCall("sip:" + user + "@127.0.0.1");
        const int id = nextListed();
        EXPECT_TRUE(waitUntil([&] { return stateOf(id) == pjsipInvStateConfirmed; }));
        return id;
    }
    std::size_t count(const std::string& hookCall) { return std::ranges::count(hooks.calls, hookCall); }
    telvox::PjsipInvState stateOf(int callId) { return scope().read(callStateProvider(callId)).state; }
    bool ringing(int callId) { return stateOf(callId) == pjsipInvStateEarly; }
    std::size_t notificationsShown() {
        return std::ranges::count_if(hooks.calls, [](const std::string& c) {
            return c.starts_with("showCallStateNotification");
        });
    }

    // The operator's card call to 102 (at `farEnd`), followed to its end;
    // the results the PBX's event system got for it.
    std::vector<std::string> cardCallResults(Sipp& farEnd) {
        CallDetails details = CallDetails::unknown("102", "127.0.0.1");
        details.fromCard = true;
        details.communicationId = "c-7";
        scope().set(outgoingCallDetailsProvider, details);
        window->controller().makeCall("sip:102@127.0.0.1");
        const int id = nextListed();
        EXPECT_TRUE(farEnd.passed()) << farEnd.output();
        EXPECT_TRUE(waitUntil([&] { return stateOf(id) == pjsipInvStateDisconnected; }));
        std::vector<std::string> results;
        for (const auto& event : events) {
            EXPECT_EQ(event["event"], "LocalMakeCallResult");
            EXPECT_EQ(event["communicationId"], "c-7");
            EXPECT_EQ(event["number"], "102@127.0.0.1");
            EXPECT_EQ(event["login"], "101@127.0.0.1");
            results.push_back(event["result"]);
        }
        events.clear();
        return results;
    }

    std::vector<nlohmann::ordered_json> events;
    // The main window the rules restore, installed before the scope and
    // outliving it. (MainInstance would record appLog a second time.)
    struct MainWindow {
        MainWindow() {
            auto port = std::make_unique<test_support::FakeWindowPort>();
            window = port.get();
            instance->attachMainWindow(std::move(port),
                                       std::make_unique<platform::multiwindow::WindowHost>("/bin/false"));
            AppInstance::install(*instance);
        }
        store::TempFolder home;
        std::unique_ptr<AppInstance> instance = AppInstance::main(AppData::initAt(home.path()), DeviceInfo{},
                                                                  WindowConfig{WindowType::main, WindowController{0}});
        test_support::FakeWindowPort* window = nullptr;
    } main;
    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock{clock};
    store::TempFolder documents;
    const int sipPort = test_support::freePort();
    Console console;
    HookFakes hooks;
    Kamailio registrar{"registrar.cfg", {{"PASSWORD", kPassword}}};
    test_support::RtpSink media;
    std::optional<ControllerWindow> window{
        std::in_place, shippedDocumentsIn(documents.path(), sipPort),
        [this] {
            auto handles = hooks.overrides();
            handles.push_back(hubPartsProvider.overrideWith([this](platform::state::Ref& ref) {
                return HubParts{.callRules = [&ref](AppStateNotifier& hub, const std::shared_ptr<telvox::Call>& call,
                                                    const telvox::CallInfo& info) {
                    ref.read(callRulesProvider)->callStateChanged(hub, call, info);
                },
                                .publishQvtEvent = [this](const nlohmann::ordered_json& payload) {
                                    events.push_back(payload);
                                },
                                .install = [](platform::state::Ref& hubRef,
                                              AppStateNotifier&) { installEventBus(hubRef); }};
            }));
            handles.push_back(
                callControlPortProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<CallControlPort> {
                    return std::make_shared<SipCallControl>(ref);
                }));
            handles.push_back(
                domainSettingsProvider.overrideWith([](platform::state::Ref& ref) { return ref.watch(domainSettings); }));
            handles.push_back(callRulesProvider.overrideWith([this](platform::state::Ref& ref) {
                return std::make_shared<CallRules>(ref, main.window);
            }));
            handles.push_back(
                callStateHubProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<CallStateHub> {
                    return ref.notifier(appStateControllerProvider);
                }));
            handles.push_back(
                webviewHubProvider.overrideWith([](platform::state::Ref& ref) -> std::shared_ptr<WebviewHub> {
                    return ref.notifier(appStateControllerProvider);
                }));
            handles.push_back(callControlPortProvider.overrideWith(
                [](platform::state::Ref& ref) -> std::shared_ptr<CallControlPort> {
                    return std::make_shared<SipCallControl>(ref);
                }));
            return handles;
        }()};
};

TEST_F(CallRulesSessionTest, QueueCallWhileNotReadyRingsAndIsRefusedAtEarlyWithNothingStored) {
    auto pbx = call(queueHeaders);
    ASSERT_TRUE(waitUntil([&] { return !console.startingWith("dbgr hanging acd call").empty(); }));
    ASSERT_TRUE(pbx->passed()) << pbx->output();
    const std::string trace = pbx->messages();
    EXPECT_LT(trace.find("SIP/2.0 180"), trace.find("SIP/2.0 603")) << trace;
    EXPECT_TRUE(scope().read(callIdsProvider).empty());
    EXPECT_EQ(notificationsShown(), 0u);
    EXPECT_EQ(console.startingWith("dbgr hanging acd call, waiting for card and operator flag").size(), 1u);
    EXPECT_EQ(scope().read(lastAcdGroupIdProvider).acdGroupId, 5) << "the group is noted before the refusal";
}

// The queue headers reach the rules whatever comes with them: over TCP, an
// INVITE with a header as long as the stack takes (near 64 KiB), and one
// after a MESSAGE whose bytes are no text on the same connection. A queue
// call while not ready is refused at EARLY.
TEST_F(CallRulesSessionTest, QueueHeadersReachTheRulesOverTcpBesideALongHeaderAndAfterABinaryMessage) {
    window->registerAccountAt(registrar.address() + ";transport=tcp", kPassword);
    ASSERT_TRUE(waitUntil([&] {
        const auto status = scope().read(sipRegStatusProvider);
        return status && status->info.regIsActive && registrar.log().find("REGISTER of 101 over tcp") != std::string::npos;
    })) << registrar.log();
    struct Case {
        const char* what;
        std::function<void()> before;
        std::string padding;
    };
    const Case cases[] = {
        {"a header of 60,000 bytes", [] {}, std::string(60'000, 'p')},
        {"after a MESSAGE whose bytes are no text",
         [&] { sendMessageThrough(registrar, "text/plain", "\xff\xfe\x80 not text", Transport::tcp); }, "p"},
    };
    std::size_t refused = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.before();
        auto pbx = callingInThrough(registrar, media.port(), {.headers = queueHeaders + "\nX-Padding: [padding]",
                                                      .transport = Transport::tcp,
                                                      .keys = {{"padding", c.padding}}});
        ASSERT_TRUE(waitUntil([&] {
            return console.startingWith("dbgr hanging acd call, waiting for card and operator flag").size() > refused;
        })) << "taken for a plain call\n" << pbx->output().substr(0, 4000);
        ++refused;
        ASSERT_TRUE(pbx->passed()) << pbx->messages();
        EXPECT_NE(pbx->messages().find("SIP/2.0 603"), std::string::npos);
        EXPECT_EQ(scope().read(lastAcdGroupIdProvider).acdGroupId, 5);
    }
}

TEST_F(CallRulesSessionTest, ReadyOperatorsQueueCallAlertsAndFallsToBreakWithA603AtItsAutobreakTime) {
    hub().readyToRecieveCalls(true);
    ASSERT_EQ(word(), "Online");
    auto pbx = call(queueHeaders);
    const int id = nextListed();
    ASSERT_TRUE(waitUntil([&] { return ringing(id); }));
    const CallState stored = scope().read(callStateProvider(id));
    EXPECT_TRUE(stored.isAcd);
    EXPECT_EQ(stored.afterCallTime, 30);
    EXPECT_EQ(word(), "op_alerting");
    EXPECT_EQ(hub().state().currentAcdCall, id);
    EXPECT_EQ(notificationsShown(), 1u);

    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(word(), "op_alerting");
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(word(), "op_break");
    ASSERT_TRUE(pbx->passed()) << pbx->output();
    EXPECT_NE(pbx->messages().find("SIP/2.0 603"), std::string::npos);
    EXPECT_TRUE(waitUntil([&] { return stateOf(id) == pjsipInvStateDisconnected; }));
}

// Only the PBX speaks for the PBX: a queue call that would put the ready
// operator on break a second later, sent straight to the operator's own port
// from loopback (where the registrar is too), is refused there and changes
// nothing; the same call through the registrar is a queue call.
TEST_F(CallRulesSessionTest, AQueueCallStraightToTheOperatorsPortIsRefusedAndTheSameThroughTheRegistrarRings) {
    hub().readyToRecieveCalls(true);
    const std::string breakAtOnce = "X-AftercallTime: 0\nX-AutobreakTime: 1\nX-CallGroupId: 5\nX-CallType: ACD";
    Sipp straight(Sipp::Options("uac_refused")
                      .to("127.0.0.1:" + std::to_string(sipPort))
                      .fill("callee", "101")
                      .fill("caller", "pbx")
                      .fill("headers", breakAtOnce)
                      .fill("code", "403"));
    ASSERT_TRUE(straight.passed()) << straight.messages();
    clock.advance(std::chrono::seconds(2));
    EXPECT_EQ(word(), "Online");
    EXPECT_TRUE(scope().read(callIdsProvider).empty());

    auto pbx = call(breakAtOnce);
    const int id = nextListed();
    ASSERT_TRUE(waitUntil([&] { return ringing(id); }));
    EXPECT_TRUE(scope().read(callStateProvider(id)).isAcd);
    EXPECT_EQ(word(), "op_alerting");
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(word(), "op_break");
    ASSERT_TRUE(pbx->passed()) << pbx->output();
}

TEST_F(CallRulesSessionTest, AutomaticAnswerTakesEachCallAfterItsOwnSecondsUnlessItEndedBefore) {
    window->boxes->settings().put("autoAnswerSecs", store::Value(std::int64_t{3}));
    auto first = call("X-Info: first");
    const int firstId = nextListed();
    ASSERT_TRUE(waitUntil([&] { return ringing(firstId); }));
    rules().hangupCall(firstId);
    ASSERT_TRUE(first->passed()) << first->output();
    ASSERT_TRUE(waitUntil([&] { return stateOf(firstId) == pjsipInvStateDisconnected; }));

    clock.advance(std::chrono::seconds(2));
    auto second = call("X-Info: second", "pbx2", "pbx2");
    const int secondId = nextListed();
    ASSERT_TRUE(waitUntil([&] { return ringing(secondId); }));
    clock.advance(std::chrono::seconds(1));
    EXPECT_EQ(std::ranges::count(hooks.calls, "cancelCallNotificationsForCallId(" + std::to_string(secondId) + ")"), 0)
        << "the first call's time is not the second's";
    clock.advance(std::chrono::seconds(2));
    ASSERT_TRUE(waitUntil([&] { return stateOf(secondId) == pjsipInvStateConfirmed; }));
    rules().hangupCall(secondId);
    EXPECT_TRUE(second->passed()) << second->output();
}

// The caller's CANCEL was lost: the call rings for "ringLimitSecs" (three
// minutes unless set) and then ends as missed (480, not the user's 603), and
// the caller's next call, refused meanwhile as a second call from the same
// address, rings.
TEST_F(CallRulesSessionTest, ACallStillRingingAtTheLimitEndsAsMissed) {
    auto lost = call("X-Info: cancel lost", "pbx", "pbx", "480");
    const int id = nextListed();
    ASSERT_TRUE(waitUntil([&] { return ringing(id); }));
    clock.advance(std::chrono::seconds(179));
    EXPECT_TRUE(ringing(id));
    clock.advance(std::chrono::seconds(1));
    ASSERT_TRUE(lost->passed()) << lost->output();
    EXPECT_NE(lost->messages().find("SIP/2.0 480"), std::string::npos);
    ASSERT_TRUE(waitUntil([&] { return stateOf(id) == pjsipInvStateDisconnected; }));

    auto next = call("X-Info: again");
    const int nextId = nextListed();
    ASSERT_TRUE(waitUntil([&] { return ringing(nextId); }));
    rules().hangupCall(nextId);
    EXPECT_TRUE(next->passed()) << next->output();
}

TEST_F(CallRulesSessionTest, PbxCallBackRaisesNoNotificationArmsNoAutomaticAnswerAndIsAnsweredAtEarly) {
    window->boxes->settings().put("autoAnswerSecs", store::Value(std::int64_t{0}));
    const std::size_t timers = clock.pendingCount();
    auto pbx = call("X-Info: call back", "pbx", "__callback");
    const int id = nextListed();
    EXPECT_EQ(clock.pendingCount(), timers);
    ASSERT_TRUE(waitUntil([&] { return stateOf(id) == pjsipInvStateConfirmed; }));
    EXPECT_EQ(notificationsShown(), 0u);
    rules().hangupCall(id);
    ASSERT_TRUE(pbx->passed()) << pbx->output();
    EXPECT_NE(pbx->messages().find("SIP/2.0 200 OK"), std::string::npos);
}

TEST_F(CallRulesSessionTest, CardCallsReportTheirResultsByHowTheFarEndAnswered) {
    struct Case {
        std::string what;
        Sipp::Options farEnd;
        std::vector<std::string> results;
    };
    const std::string rtpPort = std::to_string(media.port());
    const std::vector<Case> cases{
        {"rings, then busy", Sipp::Options("uas_ring_reject").fill("code", "486").fill("reason", "Busy Here"),
         {"0", "-3"}},
        {"busy at once", Sipp::Options("uas_reject").fill("code", "486").fill("reason", "Busy Here"), {"-1"}},
        {"rings, then times out", Sipp::Options("uas_ring_reject").fill("code", "408").fill("reason", "Request Timeout"),
         {"0", "-2"}},
        {"rings, answers and hangs up", Sipp::Options("uas_answer_bye").key("rtp_port", rtpPort).pause(300),
         {"0", "0", "1"}},  // 180, then 183
    };
    // Every far end takes the port of the first, so that 102 has one contact
    // at the registrar and no call forks to a far end that is gone.
    int port = 0;
    for (Case c : cases) {
        c.farEnd.port = port;
        Sipp farEnd(c.farEnd);
        if (port == 0) {
            port = farEnd.port();
            registerFarEnd(registrar, farEnd);
        }
        EXPECT_EQ(cardCallResults(farEnd), c.results) << c.what;
        EXPECT_EQ(scope().read(formCardCallIdProvider), std::nullopt) << c.what;
    }
}

TEST_F(CallRulesSessionTest, DoNotDisturbRefusesANewCallAtEarlyWhileOneAnsweredBeforeEndsCleanly) {
    auto first = call("X-Info: first");
    const int firstId = nextListed();
    ASSERT_TRUE(waitUntil([&] { return ringing(firstId); }));
    rules().answerCall(firstId);
    ASSERT_TRUE(waitUntil([&] { return stateOf(firstId) == pjsipInvStateConfirmed; }));

    scope().set(dndProvider, true);
    ASSERT_EQ(word(), "busy");
    auto second = call("X-Info: second", "pbx2", "pbx2");
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::any_of(console.startingWith("dbgr "), [&](const std::string& line) {
            return line.ends_with("pjsipInvStateEarly") && !line.starts_with("dbgr " + std::to_string(firstId) + " ");
        });
    }));
    ASSERT_TRUE(second->passed()) << second->output();
    EXPECT_NE(second->messages().find("SIP/2.0 603"), std::string::npos);
    EXPECT_EQ(scope().read(callIdsProvider), std::vector<int>{firstId});

    rules().hangupCall(firstId);
    EXPECT_TRUE(first->passed()) << "it got the BYE: " << first->output();
    ASSERT_TRUE(waitUntil([&] { return stateOf(firstId) == pjsipInvStateDisconnected; }));
    EXPECT_EQ(scope().read(callDetailsProvider(firstId)), CallDetails::unknown());
    EXPECT_TRUE(std::ranges::count(hooks.calls, "cancelCallNotificationsForCallId(" + std::to_string(firstId) + ")") >=
                1);
}

TEST_F(CallRulesSessionTest, InviteWithARefUrlOpensItsPanelBesideTheDetailsAndRestoresTheMinimisedWindow) {
    scope().notifier(windowStateProvider);
    scope().set(detailsWidthProvider, 1300.0);
    ASSERT_TRUE(scope().read(isDetailsPanelHidden));
    main.window->minimize();
    auto pbx = call("X-RefUrl: <https://crm.test/card?op=$name&from=$phone>");
    const int id = nextListed();
    EXPECT_EQ(count("addWebview(invite, https://crm.test/card?op=101&from=pbx)"), 1u);
    const auto panels = scope().read(webviewIdsProvider(WebviewUrlType::invite));
    ASSERT_EQ(panels.size(), 1u);
    EXPECT_EQ(hub().state().currentWebview, panels.front());
    EXPECT_FALSE(scope().read(isDetailsPanelHidden));
    finishSizeAnimation(clock);
    EXPECT_EQ(main.window->windowSize.width(), 1300);
    EXPECT_FALSE(main.window->minimized);
    EXPECT_TRUE(main.window->visible);
    rules().hangupCall(id);
    EXPECT_TRUE(pbx->passed()) << pbx->output();
}

// The source call 102 goes to 300; the far end reports the target's "100
// Trying" and then expects the BYE that gives the call up.
TEST_F(CallRulesSessionTest, BlindTransferEndsTheSourceAtTryingAndResetsItAfterTwoSecondsAndItsHandlesTwoLater) {
    Sipp source(Sipp::Options("uas_refer_trying").key("rtp_port", std::to_string(media.port())));
    registerFarEnd(registrar, source);
    const int id = answeredCallTo("102");
    scope().set(transferTypeProvider, TransferType::blind);
    scope().set(transferringCallProvider, std::optional(id));
    scope().set(transferringCallDetailsProvider, CallDetails::unknown("300", "127.0.0.1"));
    telvox::Call::lookupCall(id)->xfer("sip:300@127.0.0.1", telvox::Call::defaultCallOpParam());
    ASSERT_TRUE(waitUntil([&] { return count("cancelCallNotificationsForCallId(" + std::to_string(id) + ")") > 0; }));
    ASSERT_TRUE(source.passed()) << source.output();
    ASSERT_EQ(scope().read(callTransferParamsProvider)->statusCode, telvox::PjsipStatusCode::pjsipScTrying);

    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(stateOf(id), pjsipInvStateConfirmed) << "not reset yet";
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(stateOf(id), pjsipInvStateDisconnected);
    EXPECT_EQ(scope().read(callDetailsProvider(id)), CallDetails::unknown());
    EXPECT_EQ(scope().read(transferringCallProvider), id);
    clock.advance(std::chrono::milliseconds(1999));
    EXPECT_EQ(scope().read(transferringCallProvider), id);
    clock.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(scope().read(transferringCallProvider), std::nullopt);
    EXPECT_EQ(scope().read(transferringCallDetailsProvider), CallDetails::unknown());
    EXPECT_EQ(scope().read(callTransferParamsProvider), std::nullopt);
}

// The hold button asks the engine and shows the call held at once. A hold
// the engine refuses (the call still rings) or the far end refuses (488)
// shows as not held again once the engine reports the call's audio.
TEST_F(CallRulesSessionTest, AHoldThatDidNotHappenIsNotShownAsHeld) {
    struct Case {
        const char* scenario;
        bool answered;
    };
    for (const Case& c : {Case{"uas_ring", false}, Case{"uas_hold_refused", true}}) {
        SCOPED_TRACE(c.scenario);
        Sipp farEnd(Sipp::Options(c.scenario).key("rtp_port", std::to_string(media.port())));
        registerFarEnd(registrar, farEnd);
        window->controller().makeCall("sip:102@127.0.0.1");
        const int id = nextListed();
        ASSERT_TRUE(waitUntil([&] {
            const auto& audio = scope().read(callMediaStateProvider(id)).audio;
            return c.answered ? audio && audio->status == telvox::PjsuaCallMediaStatus::pjsuaCallMediaActive
                              : ringing(id);
        }));
        toggleHold(scope(), id);
        ASSERT_TRUE(scope().read(callStateProvider(id)).hold);
        EXPECT_TRUE(waitUntil([&] { return !scope().read(callStateProvider(id)).hold; }));
        rules().hangupCall(id);
        EXPECT_TRUE(waitUntil([&] { return stateOf(id) == pjsipInvStateDisconnected; }));
        EXPECT_TRUE(farEnd.passed()) << farEnd.output();
    }
}

// The operator card's commands over the event bus, with a broker of the
// test's own: the run's broker may be restarted by another test meanwhile.
TEST_F(CallRulesSessionTest, CardCommandsOverTheEventBusPlaceTheCardCallAndEndIt) {
    test_support::OwnBroker broker(CORVALA_SESSION_BROKER_DIR);
    test_support::PbxBrokerSide pbx(broker.dir());
    Sipp farEnd(Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
    registerFarEnd(registrar, farEnd);

    nimbo::DomainSettings settings;
    settings.s112Type = 2;
    settings.s112Url = "https://card.test";
    settings.pellixUrl = "https://bus.test";
    settings.rabbitUrl =
        "amqp://guest:guest@127.0.0.1:" + std::to_string(test_support::PbxBrokerSide::address(broker.dir()).port);
    scope().set(domainSettings, DomainSettingsValue::ofData(settings));
    ASSERT_TRUE(waitUntil([&] { return scope().notifier(eventBusProvider)->state().consumer.has_value(); }));

    const std::string routingKey = "notify.corvala.101@127.0.0.1";
    // A number that would take the INVITE past the PBX to the far end's port,
    // with a header of the sender's own: refused, nothing goes out.
    pbx.sendCommand(routingKey, R"({"payload":{"event":"LocalMakeCall","number":"102@localhost:)" +
                                    std::to_string(farEnd.port()) +
                                    R"(?X-Injected=yes","login":"101@127.0.0.1","communicationId":"c-6"}})");
    pbx.sendCommand(routingKey, R"({"payload":{"event":"LocalMakeCall","number":"102","login":"101@127.0.0.1"}})");
    pbx.sendCommand(routingKey, R"({"payload":{"event":"LocalMakeCall","number":"102","login":"101@127.0.0.1",)"
                                R"("communicationId":"c-7"}})");
    const int id = nextListed();
    ASSERT_TRUE(waitUntil([&] { return stateOf(id) == pjsipInvStateConfirmed; }));
    EXPECT_EQ(scope().read(callIdsProvider), std::vector<int>{id}) << "the command without its card placed nothing";
    EXPECT_EQ(scope().read(formCardCallIdProvider), id);
    EXPECT_EQ(scope().read(callDetailsProvider(id)).communicationId, "c-7");

    pbx.sendCommand(routingKey, R"({"payload":{"event":"LocalCallTerminated"}})");
    EXPECT_TRUE(waitUntil([&] { return stateOf(id) == pjsipInvStateDisconnected; }));
    ASSERT_TRUE(farEnd.passed()) << "it got the BYE: " << farEnd.output();
    EXPECT_NE(farEnd.messages().find("INVITE sip:102@127.0.0.1"), std::string::npos) << farEnd.messages();
    EXPECT_EQ(farEnd.messages().find("X-Injected"), std::string::npos) << farEnd.messages();
}

// The account page's messages over the wire: the page's call-back of a
// missed queue call and one client of an outbound campaign, each dialled
// through kamailio to sipp; what the page hears back as the fake account
// panel's scripts.
TEST_F(CallRulesSessionTest, TheAccountPageCallsBackAMissedCallAndRunsACampaignClientCall) {
    const auto page = [&](const char* message) {
        handleAccountPageMessage(scope(), nlohmann::ordered_json::parse(message));
    };
    const auto pageHeard = [&](const std::string& script) {
        return count("executeJavaScript(account, " + script + ")");
    };
    scope().notifier(webviewIdsProvider(WebviewUrlType::account))->addWebview(std::nullopt);
    hub().readyToRecieveCalls(true);

    Sipp ringing102(Sipp::Options("uas_ring"));
    registerFarEnd(registrar, ringing102);
    // A call-back number that would take the INVITE past the PBX to the far
    // end's port, with a header of the page's own: refused, nothing goes out.
    page((R"({"type":"missed_call","message":{"to":"sip:102@localhost:)" + std::to_string(ringing102.port()) +
          R"(?X-Injected=yes","group_id":5}})")
             .c_str());
    page(R"({"type":"missed_call","message":{"to":"sip:102@127.0.0.1","group_id":5}})");
    const int callBack = nextListed();
    EXPECT_EQ(scope().read(callDetailsProvider(callBack)).missingACDCallGroupId, 5);
    const std::string del =
        R"(window.postMessage({type:'missed_call', message: {action:"del",group_id:5,from:"102"}}))";
    ASSERT_TRUE(waitUntil([&] { return pageHeard(del) == 1; }));
    rules().hangupCall(callBack);
    ASSERT_TRUE(ringing102.passed()) << ringing102.output();
    EXPECT_NE(ringing102.messages().find("INVITE sip:102@127.0.0.1"), std::string::npos) << ringing102.messages();
    EXPECT_EQ(ringing102.messages().find("X-Injected"), std::string::npos) << ringing102.messages();
    ASSERT_TRUE(waitUntil([&] { return stateOf(callBack) == pjsipInvStateDisconnected; }));

    page(R"({"type":"campaign_begin","message":{"id":7,"name":"Renewals"}})");
    EXPECT_EQ(word(), "op_outbound");
    clock.advance(CampaignNotifier::stepDelay);
    EXPECT_EQ(pageHeard(R"(window.postMessage({"type":"campaign_beginned","message":{"id":7}}))"), 1u);

    Sipp client(Sipp::Options("uas_answer_bye").key("rtp_port", std::to_string(media.port())).pause(300));
    registerFarEnd(registrar, client, "outbound_1001");
    page(R"({"type":"campaign_client_call","message":{"id":1001,"name":"Ivanov","info":"","statusId":1}})");
    const int clientCall = nextListed();
    const Campaign renewals{7, "Renewals"};
    EXPECT_EQ(scope().read(campaignProvider(renewals)),
              CampaignState(campaign::Calling{renewals, {1001, "Ivanov", ""}, clientCall}));
    ASSERT_TRUE(client.passed()) << client.output();
    const std::string ended = R"(window.postMessage({"type":"campaign_client_call_end","message":{}}))";
    ASSERT_TRUE(waitUntil([&] { return pageHeard(ended) == 1; }));
    EXPECT_EQ(scope().read(campaignProvider(renewals)), CampaignState(campaign::Idle{renewals}));

    page(R"({"type":"campaign_end","message":{"id":7}})");
    EXPECT_EQ(word(), "op_break");
    clock.advance(CampaignNotifier::stepDelay);
    EXPECT_FALSE(hub().state().currentCampaign);
}

}  // namespace
}  // namespace corvala
