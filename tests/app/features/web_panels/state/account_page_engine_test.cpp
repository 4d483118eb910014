// The account page's messages end to end: the page, served by the fake PBX,
// runs in the real web engine offscreen inside the main window's own scope
// (window_root's handles), over the real SIP core with kamailio as the
// registrar and sipp as the far ends. Once it listens, the page beacons to
// "/lk_new/listening", and then every message it receives to "/lk_new/heard"
// with the message's JSON as the body, so the fake's request log shows what
// the page heard; what the page sends is run as the page's own script. The
// app's timers run on the virtual clock. One core per process, so one story
// per test.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "app/features/calls/state/calls.h"
#include "app/features/web_panels/screens/campaign_panel.h"
#include "app/features/web_panels/state/account_panel.h"
#include "app/features/web_panels/state/browser_host.h"
#include "app/features/web_panels/state/campaign.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/hub/app_state_notifier.h"
#include "app/hub/call_rules.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "app/shell/startup/window_root.h"
#include "platform/state/state.h"
#include "platform/virtual_scheduler.h"
#include "telvox/library_context.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_hooks.h"
#include "tests/support/kamailio.h"
#include "tests/support/loopback_network.h"
#include "tests/support/main_instance.h"
#include "tests/support/rtp_sink.h"
#include "tests/support/screen_fixture.h"
#include "tests/support/sipp.h"
#include "tests/webpane/host/browser_world.h"

using namespace test_support;

namespace corvala {
namespace {

using namespace std::chrono_literals;
using test_support::Kamailio;
using test_support::Sipp;
using test_support::awaitTask;
using test_support::waitUntil;
using webpane::host::world;

const std::string listeningAccountPage = webpane::host::page(
    "Account",
    "window.addEventListener('message', (event) => {"
    "  navigator.sendBeacon('/lk_new/heard', JSON.stringify(event.data));"
    "});"
    "navigator.sendBeacon('/lk_new/listening');");

std::string beginOf(int id, const std::string& name) {
    return R"({"type":"campaign_begin","message":{"id":)" + std::to_string(id) + R"(,"name":")" + name + R"("}})";
}
std::string beginnedOf(int id) {
    return R"({"type":"campaign_beginned","message":{"id":)" + std::to_string(id) + "}}";
}
std::string clientCallOf(int id, const std::string& name) {
    return R"({"type":"campaign_client_call","message":{"id":)" + std::to_string(id) + R"(,"name":")" + name +
           R"(","info":"","statusId":1,"number0":"+79990001122","externalId":null}})";
}
const std::string clientCallEnded = R"({"type":"campaign_client_call_end","message":{}})";

class AccountPageEngineTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    AccountPageEngineTest() {
        world().pbx.clearRequests();
        world().servePage("/lk_new/", listeningAccountPage, {{"Cache-Control", "no-store"}});
        auto overrides = windowOverrides(*main.instance, widget);
        auto fakes = hooks.overridesBesideWebPanels();
        overrides.insert(overrides.end(), fakes.begin(), fakes.end());
        overrides.push_back(sipConfigSourcesProvider.overrideWithValue(shippedDocumentsIn(documents.path())));
        overrides.push_back(browserHostProvider.overrideWith([](platform::state::Ref&) {
            return std::shared_ptr<platform::plugins::PluginHost>(std::shared_ptr<void>(), &world().host);
        }));
        overrides.push_back(accountUrlProvider.overrideWithValue(world().origin() + "/lk_new/#/user?corvala"));
        scope.emplace(std::move(overrides));
        hub();
        awaitTask(scope->read(sipControllerProvider)->initSipCore());
        registerAccountAt(*scope, registrar.address(), kPassword);
        EXPECT_TRUE(waitUntil([&] {
            const auto status = scope->read(sipRegStatusProvider);
            return status && status->info.regIsActive;
        }));
        signInAs("101");
    }

    ~AccountPageEngineTest() override {
        QObject::disconnect(deliveryCount);
        if (account) awaitTask(scope->notifier(webviewIdsProvider(WebviewUrlType::account))->closeAll());
        scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        telvox::LibraryContext::close();
    }

    // The session of an operator, then the account panel as the sign-in opens it.
    void signInAs(const std::string& userName) {
        scope->set(authorizationDataProvider, std::make_shared<AuthorizationData>(AuthorizationData{
                                                  .userName = userName, .userId = 7, .domainName = "127.0.0.1",
                                                  .isOperator = true}));
        const std::size_t loads = listeningOn(world().pbx.endpoint());
        account = scope->notifier(webviewIdsProvider(WebviewUrlType::account))->addWebview(std::nullopt);
        awaitTask(scope->notifier(webviewStateProvider(*account))->initialize());
        QObject::disconnect(deliveryCount);
        deliveryCount =
            QObject::connect(&browser(), &webpane::CefWebviewController::webMessage, [this] { ++delivered; });
        ASSERT_TRUE(waitUntil([&] { return listeningOn(world().pbx.endpoint()) > loads; }))
            << "the page has loaded and listens";
    }

    // Loads a page in the account panel's browser and waits until it listens.
    void navigate(const std::string& origin, const std::string& listener) {
        const std::size_t loads = listeningOn(listener);
        awaitTask(browser().loadUrl(origin + "/lk_new/"));
        ASSERT_TRUE(waitUntil([&] { return listeningOn(listener) > loads; })) << origin;
    }

    // How many pages from one listener have started to listen.
    std::size_t listeningOn(const std::string& listener) {
        const auto beacons = world().requestsTo("/lk_new/listening", 0);
        return static_cast<std::size_t>(std::ranges::count_if(
            beacons, [&](const peers::fake_pbx::Request& beacon) { return beacon.listener == listener; }));
    }

    webpane::CefWebviewController& browser() {
        return *scope->notifier(webviewStateProvider(*account))->state().controller;
    }

    // The page's own script hands the app a message; returns once the
    // panel, which listens to the browser before this test does, had it.
    void pageSends(const std::string& message) {
        const int before = delivered;
        strangerSends(message);
        ASSERT_TRUE(waitUntil([&] { return delivered > before; })) << message;
    }
    // The same for a page whose messages the browser drops: nothing to wait for.
    void strangerSends(const std::string& message) {
        awaitTask(browser().executeJavaScript("postToCorvala(" + nlohmann::json(message).dump() + ")"));
    }

    // How many times the page heard the message, as the fake's log shows now.
    std::size_t heard(const std::string& message) {
        const auto beacons = world().requestsTo("/lk_new/heard", 0);
        return static_cast<std::size_t>(std::ranges::count_if(beacons, [&](const peers::fake_pbx::Request& beacon) {
            return nlohmann::json::parse(beacon.body, nullptr, false) == nlohmann::json::parse(message);
        }));
    }
    // Waits until the page has heard the message `times` times.
    bool hears(const std::string& message, std::size_t times = 1) {
        return waitUntil([&] { return heard(message) >= times; });
    }

    AppStateNotifier& hub() { return *scope->notifier(appStateControllerProvider); }
    std::string word() { return hub().state().appPresence ? hub().state().appPresence->statusText : "(none)"; }
    CampaignState stateOf(const Campaign& campaign) { return scope->read(campaignProvider(campaign)); }
    telvox::PjsipInvState callState(int callId) { return scope->read(callStateProvider(callId)).state; }
    int nextListed() {
        const std::size_t before = scope->read(callIdsProvider).size();
        EXPECT_TRUE(waitUntil([&] { return scope->read(callIdsProvider).size() > before; }));
        return scope->read(callIdsProvider).back();
    }

    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock{clock};
    MainInstance main;
    QWidget widget;
    HookFakes hooks;
    store::TempFolder documents;
    Kamailio registrar{"registrar.cfg", {{"PASSWORD", kPassword}}};
    test_support::RtpSink media;
    std::optional<WebviewId> account;
    int delivered = 0;
    QMetaObject::Connection deliveryCount;
    std::optional<platform::state::Scope> scope;
};

// A page of another origin in the account panel's browser is not heard.
TEST_F(AccountPageEngineTest, AStrangersPageChangesNothing) {
    const std::string presenceBefore = word();
    navigate(world().otherOrigin(), world().pbx.secondEndpoint());
    strangerSends(beginOf(7, "Renewals"));
    strangerSends(R"({"type":"missed_call","message":{"to":"sip:102@127.0.0.1","group_id":5}})");
    EXPECT_TRUE(world().logged("a page message from " + world().otherOrigin() + " was dropped"));
    QCoreApplication::processEvents();
    EXPECT_FALSE(hub().state().currentCampaign);
    EXPECT_TRUE(scope->read(callIdsProvider).empty());
    EXPECT_EQ(word(), presenceBefore);
}

// The page's call-back of a missed queue call rings 102 with the call's group,
// and at 102's ringing the page hears that the missed call is being returned.
TEST_F(AccountPageEngineTest, TheOwnPageCallsAMissedCallerBack) {
    Sipp missedCaller(Sipp::Options("uas_ring"));
    registerFarEnd(registrar, missedCaller);
    pageSends(R"({"type":"missed_call","message":{"to":"sip:102@127.0.0.1","group_id":5}})");
    const int callBack = nextListed();
    EXPECT_EQ(scope->read(callDetailsProvider(callBack)).missingACDCallGroupId, 5);
    EXPECT_TRUE(hears(R"({"type":"missed_call","message":{"action":"del","group_id":5,"from":"102"}})"));
    EXPECT_EQ(scope->read(callIdsProvider), std::vector<int>{callBack}) << "one call";
    scope->read(callRulesProvider)->hangupCall(callBack);
    ASSERT_TRUE(missedCaller.passed()) << missedCaller.output();
    EXPECT_NE(missedCaller.messages().find("INVITE sip:102@127.0.0.1"), std::string::npos);
}

// A campaign from its begin to its end: each client is dialled at its
// outbound address; the panel's "Cancel call" ends a call only once the call
// has an id; the page hears the start and each call's end. The campaign
// current at a sign-out does not hold back the next operator's.
TEST_F(AccountPageEngineTest, ACampaignDialsItsClientsTellsThePageAndEndsWithItsOperatorsSession) {
    const Campaign renewals{7, "Renewals"};
    pageSends(beginOf(7, "Renewals"));
    ASSERT_TRUE(waitUntil([&] { return hub().state().currentCampaign.has_value(); }));
    EXPECT_EQ(word(), "op_outbound");
    EXPECT_TRUE(hears(R"({"type":"presence_status","id":7,"status":"opOutbound"})"));
    clock.advance(CampaignNotifier::stepDelay - 1ms);
    EXPECT_EQ(stateOf(renewals), CampaignState(campaign::Init{renewals}));
    clock.advance(1ms);
    EXPECT_TRUE(hears(beginnedOf(7)));
    EXPECT_EQ(stateOf(renewals), CampaignState(campaign::Idle{renewals}));

    // The first client only rings: cancelled from the panel.
    std::set<int> dialled;
    const auto calls = scope->listen(callIdsProvider,
                                     [&](const std::vector<int>& ids) { dialled.insert(ids.begin(), ids.end()); });
    prepareProcessForScreens();
    CampaignPanel panel(*scope, renewals);
    const auto clickCancel = [&] {
        auto* cancel = panel.stateView()->findChild<QPushButton*>();
        ASSERT_TRUE(cancel) << panel.stateView()->objectName().toStdString();
        cancel->click();
    };
    // Each client's "Cancel call" is clicked as soon as the panel shows it:
    // the click is posted before the core posts the call's first event.
    std::vector<std::optional<int>> callIdAtEarlyCancel;
    const auto listening = scope->listen(campaignProvider(renewals), [&](const CampaignState& state) {
        const auto* calling = std::get_if<campaign::Calling>(&state);
        if (!calling || calling->callId) return;
        QMetaObject::invokeMethod(
            &panel,
            [&] {
                callIdAtEarlyCancel.push_back(std::get<campaign::Calling>(stateOf(renewals)).callId);
                clickCancel();
            },
            Qt::QueuedConnection);
    });
    Sipp ringing(Sipp::Options("uas_ring"));
    registerFarEnd(registrar, ringing, "outbound_1001");
    pageSends(clientCallOf(1001, "Ivanov"));
    const int first = nextListed();
    ASSERT_TRUE(waitUntil([&] { return callState(first) == telvox::PjsipInvState::pjsipInvStateEarly; }));
    EXPECT_EQ(callIdAtEarlyCancel, std::vector<std::optional<int>>{std::nullopt}) << "it rings: that click did nothing";
    EXPECT_EQ(stateOf(renewals), CampaignState(campaign::Calling{renewals, {1001, "Ivanov", ""}, first}));
    pageSends(clientCallOf(1002, "Petrov"));  // while calling: not dialled
    clickCancel();
    ASSERT_TRUE(ringing.passed()) << "it got the CANCEL: " << ringing.output();
    EXPECT_NE(ringing.messages().find("INVITE sip:outbound_1001@127.0.0.1"), std::string::npos);
    EXPECT_TRUE(hears(clientCallEnded));
    EXPECT_EQ(stateOf(renewals), CampaignState(campaign::Idle{renewals}));

    // The second client answers and hangs up.
    Sipp answering(Sipp::Options("uas_answer_bye").key("rtp_port", std::to_string(media.port())).pause(300));
    registerFarEnd(registrar, answering, "outbound_1002");
    pageSends(clientCallOf(1002, "Petrov"));
    const int second = nextListed();
    ASSERT_TRUE(answering.passed()) << answering.output();
    EXPECT_TRUE(hears(clientCallEnded, 2));
    EXPECT_EQ(stateOf(renewals), CampaignState(campaign::Idle{renewals}));
    EXPECT_EQ(dialled, (std::set<int>{first, second})) << "no other call";
    EXPECT_EQ(callIdAtEarlyCancel, (std::vector<std::optional<int>>{std::nullopt, std::nullopt}));

    pageSends(R"({"type":"campaign_end","message":{"id":99}})");
    ASSERT_TRUE(waitUntil([&] { return std::holds_alternative<campaign::Finished>(stateOf(renewals)); }));
    EXPECT_EQ(word(), "op_break");
    clock.advance(CampaignNotifier::stepDelay - 1ms);
    EXPECT_TRUE(hub().state().currentCampaign);
    clock.advance(1ms);
    EXPECT_FALSE(hub().state().currentCampaign);

    // A campaign left running at the sign-out is not the next operator's.
    pageSends(beginOf(8, "Left running"));
    ASSERT_TRUE(waitUntil([&] { return hub().state().currentCampaign == Campaign{8, "Left running"}; }));
    awaitTask(hub().logout());
    account.reset();
    EXPECT_FALSE(hub().state().currentCampaign);
    signInAs("103");
    pageSends(beginOf(9, "Next shift"));
    ASSERT_TRUE(waitUntil([&] { return hub().state().currentCampaign == Campaign{9, "Next shift"}; }));
    clock.advance(CampaignNotifier::stepDelay);
    EXPECT_TRUE(hears(beginnedOf(9)));
    EXPECT_EQ(heard(beginnedOf(8)), 0u);
}

}  // namespace
}  // namespace corvala
