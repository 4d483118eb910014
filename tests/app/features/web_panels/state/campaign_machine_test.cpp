// The account page's messages as the browser plugin delivers them: missed-call
// call-backs and the campaign machine, with the app's timers on the virtual
// clock and the scripts the page is sent as the plugin receives them.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/calls/state/outgoing_call.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/web_panels/state/account_panel.h"
#include "app/features/web_panels/state/browser_host.h"
#include "app/features/web_panels/state/campaign.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/session/account/token_notifier.h"
#include "app/session/instance/instance_handles.h"
#include "platform/gui_thread.h"
#include "platform/plugins/texture_registry.h"
#include "platform/state/state.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/error_log.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_browser_plugin.h"
#include "tests/support/fake_call_control_port.h"
#include "tests/support/recorded_log.h"
#include "tests/support/task_outcome.h"

namespace corvala {
namespace {

using Json = platform::plugins::Json;
using Scripts = std::vector<std::string>;
using namespace std::chrono_literals;

// Also the key of the machine under test: a campaign_begin with id 7 and name "Renewals" reaches
// the same campaignProvider entry that state() and machine() read.
const Campaign renewals{7, "Renewals"};
const std::string clientCall =
    R"({"type":"campaign_client_call","message":{"id":1001,"name":"Ivanov","info":"VIP","statusId":1,"number0":"+7"}})";
// Compared with the sent script as plain text, so the order of keys and the spacing count.
const std::string beginned = R"(window.postMessage({"type":"campaign_beginned","message":{"id":7}}))";
const std::string clientCallEnd = R"(window.postMessage({"type":"campaign_client_call_end","message":{}}))";

// Keeps the current campaign as the app-state hub does.
class CampaignHub : public WebviewHub {
public:
    // The ref belongs to the scope that builds this hub. The fixture's hub_ also keeps the hub
    // alive, so no campaign may be started once the scope has been reset.
    explicit CampaignHub(platform::state::Ref& ref) : ref_(ref) {}
    std::optional<Campaign> currentCampaign() const override { return current; }
    // The first campaign wins: a second one is ignored until finishCampaign has run. The campaign
    // is made current before init, so whatever init sets off already finds it in place.
    void startNewCampaign(const Campaign& campaign) override {
        if (current) return;
        current = campaign;
        ref_.notifier(campaignProvider(campaign))->init();
    }
    // Only forgets the campaign. Its machine is left alone, so its last state can still be read
    // afterwards.
    void finishCampaign() override { current.reset(); }

    std::optional<Campaign> current;

private:
    platform::state::Ref& ref_;
};

// Opens a ready account panel over a fake browser plugin. Tests speak as the page through
// pageSends, move the timers with clock_, and read the results from the machine's state, from
// control_ (presence changes and calls) and from scripts() (what the page was told).
class CampaignMachineTest : public ::testing::Test {
protected:
    CampaignMachineTest() {
        scope_->set(authorizationDataProvider,
                    std::make_shared<AuthorizationData>(AuthorizationData{
                        .userName = "100", .userId = 42, .domainName = "example.test", .isOperator = true}));
        scope_->notifier(tokenProvider)->setNimboTokens("nimbo-token", std::nullopt);
        // Read only to have the provider built, because its override is what fills hub_, and the
        // tests use hub_ directly.
        scope_->read(webviewHubProvider);
        const WebviewId id = scope_->notifier(webviewIdsProvider(WebviewUrlType::account))->addWebview(std::nullopt);
        browser_ = scope_->notifier(webviewStateProvider(id))->state().controller;
        // Started but not awaited: the ready report that the panel waits for is sent by this
        // constructor a few lines further down.
        opening_ = test_support::start(scope_->notifier(webviewStateProvider(id))->initialize());
        // An event is addressed by browser id, and the id is 0 until the plugin has created the
        // browser.
        EXPECT_TRUE(test_support::waitUntil([&] { return browser_->browserId() != 0; }));
        plugin_.sendEvent(browser_->browserId(), {{"type", "browserState"}, {"value", 1}});
        EXPECT_TRUE(test_support::waitUntil([&] { return browser_->isReady(); }));
    }

    ~CampaignMachineTest() override {
        // The scope goes first, while the host, plugin and call log that its overrides point to
        // still exist.
        scope_.reset();
        QCoreApplication::sendPostedEvents();
        // Deferred deletions are asked for by type, because the plain call above does not deliver
        // them outside an event loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // The page calls its bridge; the plugin's event is handled before this returns.
    void pageSends(const std::string& message) {
        plugin_.sendEvent(browser_->browserId(), {{"type", "webMessage"}, {"value", message}});
        // The host hands plugin events over by posting them to the GUI thread, so they are handled
        // only when the posted events are run.
        QCoreApplication::sendPostedEvents();
    }

    // The scripts the page was sent, once there are at least `count`.
    Scripts scripts(size_t count = 0) {
        // The count is a minimum, and the wait's result is not used: if too few scripts come, the
        // caller's comparison shows it. With 0 there is no waiting, so scripts() gives what has
        // been sent so far.
        test_support::waitUntil([&] { return plugin_.callsOf("executeJavaScript").size() >= count; });
        // Runs what is still queued, so that a script too many is also seen by callers that
        // compare the whole list.
        QCoreApplication::sendPostedEvents();
        Scripts sent;
        for (const auto& call : plugin_.callsOf("executeJavaScript")) sent.push_back(call.arguments.get<std::string>());
        return sent;
    }

    CampaignState state() { return scope_->read(campaignProvider(renewals)); }
    // Lets a test report call ids and call ends by hand, since the fake call port places no real
    // call.
    CampaignNotifier& machine() { return *scope_->notifier(campaignProvider(renewals)); }

    // Leaves the machine idle, with one script sent and one presence change recorded. Later counts
    // include these: the next script is waited for with scripts(2).
    void beginAndWait() {
        pageSends(R"({"type":"campaign_begin","message":{"id":7,"name":"Renewals"}})");
        clock_.advance(CampaignNotifier::stepDelay);
        scripts(1);
    }

    test_support::RecordedLog log_;
    platform::VirtualScheduler clock_;
    // Installed before the scope is built, so that the timers started in it run on clock_.
    platform::ScopedScheduler useClock_{clock_};
    ErrorLog errors_;
    test_support::CallLog control_;
    platform::plugins::TextureRegistry textures_;
    platform::plugins::PluginHost host_{textures_, platform::postToGuiThread};
    test_support::FakeBrowserPlugin& plugin_ = test_support::FakeBrowserPlugin::registerWith(host_);
    std::shared_ptr<CampaignHub> hub_;
    std::shared_ptr<webpane::CefWebviewController> browser_;
    // Declared after everything its overrides refer to, so the host and the call log are there
    // when the providers are built.
    std::optional<platform::state::Scope> scope_{
        std::in_place,
        std::vector<platform::state::Override>{
            browserHostProvider.overrideWith([this](platform::state::Ref&) {
                // The pointer has an empty owner: it points at host_ without owning it, so
                // releasing it does not delete the member.
                return std::shared_ptr<platform::plugins::PluginHost>(std::shared_ptr<void>(), &host_);
            }),
            webviewHubProvider.overrideWith([this](platform::state::Ref& ref) -> std::shared_ptr<WebviewHub> {
                hub_ = std::make_shared<CampaignHub>(ref);
                return hub_;
            }),
            callControlPortProvider.overrideWith([this](platform::state::Ref&) -> std::shared_ptr<CallControlPort> {
                return std::make_shared<test_support::FakeCallControlPort>(control_);
            }),
            accountUrlProvider.overrideWithValue("https://pbx.test/lk_new/#/user?corvala"),
        }};
    std::shared_ptr<test_support::Running> opening_;
};

TEST_F(CampaignMachineTest, ABegunCampaignGoesOutboundAndTellsThePage1100MsLater) {
    pageSends(R"({"type":"campaign_begin","message":{"id":7,"name":"Renewals"}})");
    EXPECT_EQ(hub_->current->name, "Renewals");
    EXPECT_EQ(state(), CampaignState(campaign::Init{renewals}));
    EXPECT_EQ(machine().getStateDesc(), "Loading campaign");
    // The presence changes at once; only the message to the page and the move to idle wait for the
    // delay.
    EXPECT_EQ(control_.calls, std::vector<std::string>{"updatePresence(op_outbound)"});
    // One millisecond short of the delay nothing may have been sent. The next millisecond brings
    // both the script and the idle state.
    clock_.advance(CampaignNotifier::stepDelay - 1ms);
    EXPECT_TRUE(scripts().empty());
    clock_.advance(1ms);
    EXPECT_EQ(scripts(1), Scripts{beginned});
    EXPECT_EQ(state(), CampaignState(campaign::Idle{renewals}));

    // The hub still holds campaign 7, so this begin is ignored.
    pageSends(R"({"type":"campaign_begin","message":{"id":8,"name":"Other"}})");
    EXPECT_EQ(hub_->current->id, 7) << "one campaign at a time";
}

TEST_F(CampaignMachineTest, AClientIsDialledOnceAndTheEndOfItsCallTellsThePage) {
    beginAndWait();
    pageSends(clientCall);
    const CampaignClientCall ivanov{1001, "Ivanov", "VIP"};
    // The call has no id yet. The machine is already calling, though, and that is enough to turn a
    // second client away.
    EXPECT_EQ(state(), CampaignState(campaign::Calling{renewals, ivanov, std::nullopt}));
    EXPECT_EQ(machine().getStateDesc(), "Calling Ivanov");
    const auto details = scope_->read(outgoingCallDetailsProvider);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->contact.displayName, "Ivanov");
    EXPECT_EQ(details->contact.contactType, ContactType::domainUsers);
    // The client's name stands in the number's place, so the details do not show the outbound
    // address that is dialled.
    EXPECT_EQ(details->number, CallNumber::unknown("Ivanov"));
    EXPECT_TRUE(details->forCurrentCampaign);
    EXPECT_FALSE(details->forTransfer || details->fromCard || details->missingACDCallGroupId);

    pageSends(clientCall);         // a second client while calling
    // Without a call id no end can match, so this one is ignored. Once the id is 5, an end of call
    // 4 is ignored too, and only the end of call 5 returns the machine to idle and tells the page.
    machine().reportCallEnded(5);  // before the call's first event
    machine().setCallId(5);
    machine().reportCallEnded(4);
    EXPECT_EQ(state(), CampaignState(campaign::Calling{renewals, ivanov, 5}));
    machine().reportCallEnded(5);
    EXPECT_EQ(scripts(2), (Scripts{beginned, clientCallEnd}));
    EXPECT_EQ(state(), CampaignState(campaign::Idle{renewals}));
    // One makeCall for two client messages: the one that came during the call was dropped and not
    // kept for later.
    EXPECT_EQ(control_.calls,
              (std::vector<std::string>{"updatePresence(op_outbound)", "makeCall(sip:outbound_1001@example.test)"}));
}

TEST_F(CampaignMachineTest, AnEndOfAnyIdBreaksLeavesTheCallUpAndLetsGoOfTheCampaign1100MsLater) {
    beginAndWait();
    pageSends(clientCall);
    machine().setCallId(5);
    // The id is not compared: 99 ends campaign 7.
    pageSends(R"({"type":"campaign_end","message":{"id":99}})");
    EXPECT_EQ(state(), CampaignState(campaign::Finished{renewals}));
    EXPECT_EQ(machine().getStateDesc(), "Finished");
    EXPECT_EQ(control_.calls.back(), "updatePresence(op_break)");
    clock_.advance(CampaignNotifier::stepDelay - 1ms);
    EXPECT_TRUE(hub_->current);
    clock_.advance(1ms);
    EXPECT_FALSE(hub_->current);
    // Ending the campaign does not hang up its call, which may still be in progress.
    EXPECT_EQ(std::ranges::count(control_.calls, "hangupCall(5)"), 0);

    // Emptied so that the check below covers only the two messages that follow. Both are dropped
    // without an error, and the control calls stay at three: outbound presence, the client's call
    // and break presence.
    errors_.messages.clear();
    pageSends(clientCall);  // no campaign now: dropped
    pageSends(R"({"type":"campaign_end","message":{"id":7}})");
    EXPECT_EQ(control_.calls.size(), 3u);
    EXPECT_TRUE(errors_.messages.empty());
}

// The start's wait is not cancelled: the page still hears of the start and
// the machine rests in idle once the campaign is no longer current.
TEST_F(CampaignMachineTest, AnEndDuringTheStartLetsTheStartFinishAfterwards) {
    // Two waits overlap. The begin at 0 ms is due at 1100 ms, and the end at 500 ms is due at 1600
    // ms.
    pageSends(R"({"type":"campaign_begin","message":{"id":7,"name":"Renewals"}})");
    clock_.advance(500ms);
    pageSends(R"({"type":"campaign_end","message":{"id":7}})");
    EXPECT_EQ(state(), CampaignState(campaign::Finished{renewals}));
    // At 1100 ms the start's wait runs out and turns Finished back into Idle. The hub lets go of
    // the campaign only at 1600 ms.
    clock_.advance(600ms);
    EXPECT_EQ(scripts(1), Scripts{beginned});
    EXPECT_EQ(state(), CampaignState(campaign::Idle{renewals}));
    clock_.advance(500ms);
    EXPECT_FALSE(hub_->current);
    EXPECT_EQ(state(), CampaignState(campaign::Idle{renewals}));
}

TEST_F(CampaignMachineTest, AMissedCallIsCalledBackWithItsGroup) {
    // The address in the message is matched to this contact by name and domain, so the call
    // details show "Ann" and not the bare number.
    scope_->set(persistentContactsProvider, sharedList<Contact>({Contact{.id = 3,
                                                                         .contactType = ContactType::domainUsers,
                                                                         .displayName = "Ann",
                                                                         .name = "101",
                                                                         .domainName = "example.test"}}));
    pageSends(R"({"type":"missed_call","message":{"to":"sip:101@example.test","group_id":5}})");
    ASSERT_EQ(errors_.messages, std::vector<std::string>{});
    EXPECT_EQ(control_.calls, std::vector<std::string>{"makeCall(sip:101@example.test)"});
    const auto details = scope_->read(outgoingCallDetailsProvider);
    ASSERT_TRUE(details);
    EXPECT_EQ(details->contact.displayName, "Ann");
    EXPECT_EQ(details->number.number, "101");
    EXPECT_EQ(details->missingACDCallGroupId, 5);

    // A bare number gets the domain of the signed-in account. The message has no group, and the 5
    // of the call before must not be carried over.
    pageSends(R"({"type":"missed_call","message":{"to":"102"}})");
    EXPECT_EQ(control_.calls.back(), "makeCall(sip:102@example.test)");
    EXPECT_EQ(scope_->read(outgoingCallDetailsProvider)->missingACDCallGroupId, std::nullopt);
}

TEST_F(CampaignMachineTest, AMissedCallBackCallsOnlyANumberOfTheDomain) {
    // The account's domain is example.test. Each entry names another host or adds a port,
    // parameter, header or line break to the number, and none may lead to a call.
    for (const std::string to : {"999@127.0.0.1:5099?X-Injected=yes", "sip:999@127.0.0.1:5099", "999?X-Injected=yes",
                                 "999;maddr=127.0.0.1", "sip:999@other.example", R"("x" <sip:999@other.example>)",
                                 "999\r\nX-Injected: yes"}) {
        // Emptied for each address, so that every one has to produce its own refusal line.
        log_.lines.clear();
        // Built with dump, which escapes the quotes and line breaks. The message stays valid JSON,
        // and it is the number that gets refused.
        pageSends(Json{{"type", "missed_call"}, {"message", {{"to", to}, {"group_id", 5}}}}.dump());
        EXPECT_TRUE(control_.calls.empty()) << to;
        EXPECT_FALSE(scope_->read(outgoingCallDetailsProvider)) << to;
        EXPECT_TRUE(std::ranges::any_of(log_.lines, [](const std::string& line) {
            return line.find("dialling: not calling the outside number") != std::string::npos;
        })) << to;
    }
    EXPECT_EQ(errors_.messages, std::vector<std::string>{});
}

// What the handling refuses reaches the error sink, and nothing changed.
TEST_F(CampaignMachineTest, RefusedMessagesChangeNothing) {
    // Each message must give exactly one error that contains the given part. The cases include
    // wrong types, such as "5" for a group or 7.0 for an id, a missing body, a message that only
    // the app may send, and text that is not a JSON object.
    const struct {
        std::string message;
        std::string error;  // a part of what the sink hears
    } cases[] = {
        {R"({"type":"missed_call","message":{"to":"sip:101@example.test","group_id":"5"}})", "group_id"},
        {R"({"type":"missed_call","message":{"to":5}})", "to"},
        {R"({"type":"missed_call"})", "missed_call"},
        {R"({"type":"presence_status","message":{}})", "is not one of the supported values"},
        {R"({"type":"campaign_beginned","message":{"id":7}})",
         "CampaignStartedMessage cannot be received from Webview."},
        {R"({"type":"campaign_begin","message":{"id":7.0,"name":"Renewals"}})", "id"},
        {R"({"internalEvent":"ready"})", "Cannot convert the provided data from webview."},
        {"[1,2]", "not a JSON object"},
        {"{not json", "not JSON"},
    };
    for (const auto& c : cases) {
        errors_.messages.clear();
        pageSends(c.message);
        ASSERT_EQ(errors_.messages.size(), 1u) << c.message;
        EXPECT_NE(errors_.messages[0].find(c.error), std::string::npos) << errors_.messages[0];
    }
    // An empty number starts no call either. The checks below also cover the cases above, as
    // neither the calls nor the hub were reset in between.
    pageSends(R"({"type":"missed_call","message":{"to":""}})");
    EXPECT_TRUE(control_.calls.empty());
    EXPECT_FALSE(scope_->read(outgoingCallDetailsProvider));
    EXPECT_FALSE(hub_->current);
}

}  // namespace
}  // namespace corvala
