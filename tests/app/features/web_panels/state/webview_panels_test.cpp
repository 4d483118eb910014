/*
 * Drives the web panels from their lists down to a fake browser plugin and checks which calls
 * reach that plugin, with which arguments and in which order. A test opens a panel through its
 * kind's notifier, shows it, and plays the browser's part by sending events to it. Calls travel
 * from the panel's controller through the plugin host to the fake, which records them. The scope,
 * the host and a recording hub are shared by the helpers, and a panel must have been shown and
 * given a browser id before events can be sent to it. The last test checks the presence script on
 * its own.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/features/web_panels/state/account_panel.h"
#include "app/features/web_panels/state/browser_host.h"
#include "app/features/web_panels/state/page_messages.h"
#include "app/features/web_panels/state/panel_exit.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/session/account/token_notifier.h"
#include "app/session/instance/global_ref.h"
#include "app/session/instance/instance_handles.h"
#include "platform/gui_thread.h"
#include "platform/plugins/texture_registry.h"
#include "platform/state/state.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_browser_plugin.h"
#include "tests/support/main_instance.h"
#include "tests/support/recorded_log.h"
#include "tests/support/task_outcome.h"

namespace corvala {
namespace {

using Json = platform::plugins::Json;
using Ids = std::vector<WebviewId>;

const std::string accountAddress = "https://pbx.test/lk_new/#/user?corvala";

// Records what the registry tells the hub, with the panels listed at that moment.
class RecordingHub : public WebviewHub {
public:
    explicit RecordingHub(platform::state::Ref& ref) : ref_(ref) {}
    void updateCurrentWebview(const std::optional<WebviewId>& webview) override { current.push_back(webview); }
    void webviewIdRemoved(const WebviewId& webview) override {
        removed.push_back(webview);
        listedAtRemoval.push_back(ref_.read(allWebviewsProvider));
    }
    // Empty until a test sets presenceNow, which stands for a user whose presence is not known
    // yet.
    std::optional<AppPresence> presence() const override { return presenceNow; }

    std::vector<std::optional<WebviewId>> current;
    std::vector<WebviewId> removed;
    std::vector<Ids> listedAtRemoval;
    std::optional<AppPresence> presenceNow;

private:
    platform::state::Ref& ref_;
};

class WebviewPanelsTest : public ::testing::Test {
protected:
    // The user id 42 and the token come back in the expected scripts and browser arguments.
    // Reading the hub provider builds the RecordingHub, which fills hub_; without that read a test
    // could dereference a null hub_.
    WebviewPanelsTest() {
        scope_->set(authorizationDataProvider, std::make_shared<AuthorizationData>(AuthorizationData{.userId = 42}));
        scope_->notifier(tokenProvider)->setNimboTokens("nimbo-token", std::nullopt);
        scope_->read(webviewHubProvider);
    }

    // The scope goes first so that what it releases can still post work while the host is alive.
    // Deferred deletions need the second call, which names their event type, because Qt can leave
    // them queued in a general pass made outside an event loop.
    ~WebviewPanelsTest() override {
        scope_.reset();
        QCoreApplication::sendPostedEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::shared_ptr<WebViewIdsNotifier> panels(WebviewUrlType type) { return scope_->notifier(webviewIdsProvider(type)); }
    std::shared_ptr<WebViewStateNotifier> panel(const WebviewId& id) { return scope_->notifier(webviewStateProvider(id)); }

    // Opens the account panel as the sign-in does and makes its browser ready.
    WebviewId openAccount() {
        const WebviewId id = panels(WebviewUrlType::account)->addWebview(std::nullopt);
        auto opening = test_support::start(panel(id)->initialize());
        makeReady(id);
        return id;
    }

    // Shows the panel (an invite panel starts its browser then) and makes its browser ready.
    void makeReady(const WebviewId& id) {
        // The order matters: showing the panel gets its browser going, and the id stays 0 until
        // the plugin has answered. The event is addressed by that id, so it can be sent only after
        // the first wait. The second wait lets the controller take in the event before the test
        // goes on.
        panel(id)->shown();
        const auto browser = panel(id)->state().controller;
        EXPECT_TRUE(test_support::waitUntil([&] { return browser->browserId() != 0; }));
        send(id, {{"type", "browserState"}, {"value", 1}});
        EXPECT_TRUE(test_support::waitUntil([&] { return browser->isReady(); }));
    }

    // The browser id is looked up at each call, so after a panel is opened again the event goes to
    // its new browser.
    void send(const WebviewId& id, const Json& event) { plugin_.sendEvent(panel(id)->state().controller->browserId(), event); }

    // Waits for a call of the method and gives the arguments of all its calls.
    std::vector<Json> waitForCalls(const std::string& method, size_t count) {
        // The result of the wait is dropped, so after a timeout the list may hold fewer than count
        // entries, and it may also hold more. A test that indexes into it should check the size
        // first.
        test_support::waitUntil([&] { return plugin_.callsOf(method).size() >= count; });
        std::vector<Json> arguments;
        for (const auto& call : plugin_.callsOf(method)) arguments.push_back(call.arguments);
        return arguments;
    }

    // Optional so that a test can end this recording early, before something else takes over the
    // log.
    std::optional<test_support::RecordedLog> log_{std::in_place};
    platform::plugins::TextureRegistry textures_;
    platform::plugins::PluginHost host_{textures_, platform::postToGuiThread};
    test_support::FakeBrowserPlugin& plugin_ = test_support::FakeBrowserPlugin::registerWith(host_);
    std::shared_ptr<RecordingHub> hub_;
    // Optional so that it ends, and what it released runs, while the host lives.
    std::optional<platform::state::Scope> scope_{std::in_place, std::vector<platform::state::Override>{
        browserHostProvider.overrideWith([this](platform::state::Ref&) {
            // The pointer shares ownership with nothing, so releasing it does not delete host_,
            // which belongs to the fixture.
            return std::shared_ptr<platform::plugins::PluginHost>(std::shared_ptr<void>(), &host_);
        }),
        webviewHubProvider.overrideWith([this](platform::state::Ref& ref) -> std::shared_ptr<WebviewHub> {
            // The provider hands out the base type; hub_ keeps the recording type, through which
            // the tests read what was recorded.
            hub_ = std::make_shared<RecordingHub>(ref);
            return hub_;
        }),
        accountUrlProvider.overrideWithValue(accountAddress),
    }};
};

TEST_F(WebviewPanelsTest, InvitePanelsOpenOncePerWebAddressAndOnlyForWebAddresses) {
    auto invites = panels(WebviewUrlType::invite);
    const WebviewId first = invites->addWebview("https://crm.test/1");
    EXPECT_EQ(invites->addWebview("https://crm.test/1"), first);
    const WebviewId second = invites->addWebview("http://crm.test/2");
    // One address has a script scheme, one a file scheme and one no scheme. Each throws, and the
    // list read afterwards shows that a refused address leaves no panel behind.
    for (const char* refused : {"javascript:alert(1)", "file:///etc/passwd", "crm.test/3"}) {
        EXPECT_THROW(invites->addWebview(refused), std::invalid_argument) << refused;
    }
    EXPECT_EQ(scope_->read(allWebviewsProvider), (Ids{first, second}));
    // Each invite panel starts its own browser at its address once its tab
    // is shown, with nothing to post back to, apart from the PBX's pages.
    panel(first)->shown();
    panel(second)->shown();
    const auto created = waitForCalls("createBrowser", 2);
    // Stops the test here if the wait ran out, since the lines below index both entries.
    ASSERT_EQ(created.size(), 2u);
    EXPECT_EQ(created[0]["startUrl"], "https://crm.test/1");
    EXPECT_EQ(created[1]["startUrl"], "http://crm.test/2");
    EXPECT_EQ(created[0]["token"], "");
    EXPECT_EQ(created[0]["ownProfile"], true);
}

// Any caller's X-RefUrl opens an invite panel: beyond the bound the oldest
// panel goes with its browser, and a panel whose tab was never shown runs no
// browser at all; the account page's browser keeps the PBX's profile.
TEST_F(WebviewPanelsTest, FiftyCallersKeepABoundedNumberOfInvitePanelsAndBrowsers) {
    const WebviewId account = openAccount();
    auto invites = panels(WebviewUrlType::invite);
    constexpr int callers = 50;
    for (int caller = 0; caller < callers; ++caller) {
        const WebviewId id = invites->addWebview("https://crm.test/" + std::to_string(caller));
        // Callers 0, 2, 4 and so on up to 48 show their tab, which makes 25 browsers. The odd
        // callers' panels stay in the list without one.
        if (caller % 2 == 0) panel(id)->shown();
    }
    ASSERT_EQ(invites->state().size(), WebViewIdsNotifier::kMaxInvitePanels);
    // With 50 callers the oldest survivor is number 45, so the panels 45 to 49 remain and the 45
    // before them are gone.
    EXPECT_EQ(invites->state().front().initialUrl, "https://crm.test/" + std::to_string(callers - 5));
    // One browser for the account page plus 25 for the shown invite panels gives 26. The account
    // panel was opened first, so its arguments are at index 0 and the invite panels' start at 1.
    const auto created = waitForCalls("createBrowser", 1 + callers / 2);
    ASSERT_EQ(created.size(), 1u + callers / 2);
    EXPECT_FALSE(created[0].contains("ownProfile")) << "the account page";
    for (std::size_t at = 1; at < created.size(); ++at) EXPECT_EQ(created[at]["ownProfile"], true);
    // Of the shown panels' browsers, those of the panels still open run on.
    EXPECT_TRUE(test_support::waitUntil([&] { return plugin_.callsOf("closeBrowser").size() == callers / 2 - 2; }))
        << plugin_.callsOf("closeBrowser").size();
    EXPECT_EQ(scope_->read(allWebviewsProvider).front(), account);
}

// A page's title is outside text: kept and shown up to a bound.
TEST_F(WebviewPanelsTest, APagesTitleIsKeptUpToItsBound) {
    const WebviewId invite = panels(WebviewUrlType::invite)->addWebview("https://crm.test/1");
    makeReady(invite);
    // The title is 1,048,576 bytes long and of one-byte letters, so what is kept must be exactly
    // kMaxTitleBytes times the letter t.
    send(invite, {{"type", "titleChanged"}, {"value", std::string(1 << 20, 't')}});
    EXPECT_TRUE(test_support::waitUntil([&] { return panel(invite)->state().currentTitle.has_value(); }));
    EXPECT_EQ(panel(invite)->state().currentTitle, std::string(WebViewStateNotifier::kMaxTitleBytes, 't'));
}

TEST_F(WebviewPanelsTest, RemovingTellsTheHubWhileStillListedThenDisposesTheBrowser) {
    const WebviewId account = openAccount();
    const WebviewId invite = panels(WebviewUrlType::invite)->addWebview("https://crm.test/1");
    makeReady(invite);
    // Held across the removal, so that the disposal can still be watched once the panel has left
    // the list.
    const auto browser = panel(invite)->state().controller;

    panels(WebviewUrlType::invite)->removeWebviewById(invite);

    ASSERT_EQ(hub_->removed, Ids{invite});
    // The hub saw the invite panel still in the list when it was told, so it can look at the
    // panel's neighbours before the panel goes.
    EXPECT_EQ(hub_->listedAtRemoval[0], (Ids{account, invite}));
    EXPECT_EQ(scope_->read(allWebviewsProvider), Ids{account});
    // Disposal is waited for because it need not be finished when removeWebviewById returns.
    EXPECT_TRUE(test_support::waitUntil([&] { return browser->isDisposed(); }));
}

TEST_F(WebviewPanelsTest, APanelOpenedAgainGetsANewStateAndANewBrowser) {
    const WebviewId account = openAccount();
    // Keeps the old notifier alive, so the comparisons below set two living objects side by side
    // and the old controller can still be read.
    const auto before = panel(account);
    test_support::awaitTask(panels(WebviewUrlType::account)->closeAll());
    panels(WebviewUrlType::account)->addWebview(std::nullopt);
    EXPECT_FALSE(before->mounted());
    EXPECT_NE(panel(account), before);
    EXPECT_NE(panel(account)->state().controller, before->state().controller);
}

TEST_F(WebviewPanelsTest, TheAccountBrowserGetsItsTokenScopedToItsOrigin) {
    openAccount();
    const auto created = waitForCalls("createBrowser", 1);
    EXPECT_EQ(created[0]["startUrl"], accountAddress);
    EXPECT_EQ(created[0]["token"], "nimbo-token");
    EXPECT_EQ(created[0]["allowedOrigins"], Json::array({"https://pbx.test"}));
}

TEST_F(WebviewPanelsTest, EachCompletedNavigationTellsThePageThePresence) {
    const WebviewId account = openAccount();
    send(account, {{"type", "loadingState"}, {"value", 1}});
    // The first script must be out before the presence changes; it then says offline, because no
    // presence was known.
    waitForCalls("executeJavaScript", 1);
    hub_->presenceNow = AppPresence{.statusText = "op_break"};
    // Value 0 posts nothing and value 1 posts the presence, so these two events add one script.
    // With the first that makes two, the second carrying "op_break" as 'opBreak'.
    send(account, {{"type", "loadingState"}, {"value", 0}});
    send(account, {{"type", "loadingState"}, {"value", 1}});
    EXPECT_EQ(waitForCalls("executeJavaScript", 2),
              (std::vector<Json>{"window.postMessage({type: 'presence_status', id: 42, status: 'offline' })",
                                 "window.postMessage({type: 'presence_status', id: 42, status: 'opBreak' })"}));
}

TEST_F(WebviewPanelsTest, ClosingTheAccountPanelSaysOfflineBeforeTheBrowserGoes) {
    openAccount();
    hub_->presenceNow = AppPresence{.statusText = "Online"};
    // The held call keeps the closing waiting for the page's answer. That makes the order visible:
    // while the script is unanswered, no closeBrowser call may have been made.
    plugin_.hold("executeJavaScript");
    auto closing = test_support::start(panels(WebviewUrlType::account)->closeAll());
    waitForCalls("executeJavaScript", 1);
    EXPECT_TRUE(plugin_.callsOf("closeBrowser").empty());
    plugin_.answerHeld("executeJavaScript", platform::plugins::MethodReply::succeeded(nullptr));
    EXPECT_TRUE(test_support::waitUntil([&] { return !plugin_.callsOf("closeBrowser").empty(); }));
    // The user is online at this point, yet the script says offline, so the closing sends a fixed
    // word and not the current presence.
    EXPECT_EQ(plugin_.callsOf("executeJavaScript")[0].arguments,
              "window.postMessage({type: 'presence_status', id: 42, status: 'offline' })");
    EXPECT_EQ(hub_->current, std::vector<std::optional<WebviewId>>{std::nullopt});
    EXPECT_TRUE(scope_->read(allWebviewsProvider).empty());
}

TEST_F(WebviewPanelsTest, ClosingAnAccountPanelWhoseBrowserIsNotReadySendsNothing) {
    const WebviewId account = panels(WebviewUrlType::account)->addWebview(std::nullopt);
    // The panel is being initialized, but no browserState event is sent, so its browser is not
    // ready to run a script. The closing must still come to its end without waiting for that.
    auto opening = test_support::start(panel(account)->initialize());
    test_support::awaitTask(panels(WebviewUrlType::account)->closeAll());
    EXPECT_TRUE(plugin_.callsOf("executeJavaScript").empty());
    EXPECT_TRUE(scope_->read(allWebviewsProvider).empty());
}

TEST_F(WebviewPanelsTest, ClearedCookiesReloadTheAccountPageThroughABlankPage) {
    const WebviewId account = openAccount();
    // The event with value 1 makes the panel load the blank page. The first completed navigation
    // after it is the blank page's and brings the account address back; the second is the account
    // page's own and must not start another load.
    send(account, {{"type", "browserEvent"}, {"value", 1}});
    EXPECT_EQ(waitForCalls("loadUrl", 1), std::vector<Json>{"about:blank"});
    send(account, {{"type", "loadingState"}, {"value", 1}});
    EXPECT_EQ(waitForCalls("loadUrl", 2), (std::vector<Json>{"about:blank", accountAddress}));
    send(account, {{"type", "loadingState"}, {"value", 1}});
    // Two completed navigations post two scripts. The second script shows that the last event has
    // been handled, so the count of loads can be checked now.
    waitForCalls("executeJavaScript", 2);
    EXPECT_EQ(plugin_.callsOf("loadUrl").size(), 2u);
}

TEST_F(WebviewPanelsTest, TheExitSaysOfflineToTheAccountPageThenClosesAccountThenInvitePanels) {
    log_.reset();  // the instance records the log itself
    test_support::MainInstance main;
    // The invite panel is opened first and so gets channel 1, and the account panel gets channel
    // 2. Since the account must still close first, the order of closing cannot come from the order
    // of opening.
    const WebviewId invite = panels(WebviewUrlType::invite)->addWebview("https://crm.test/1");
    makeReady(invite);
    openAccount();
    hub_->presenceNow = AppPresence{.statusText = "Online"};
    const auto exits = registerPanelExits(*main.instance, *scope_);
    // The panels' stages run only with the window's state.
    setGlobalRef(&*scope_);

    // Declared outside the timer's callback so that the task outlives it and lasts while the event
    // loop runs.
    QCoro::Task<> exiting;
    QTimer::singleShot(0, [&] { exiting = main.instance->shutdown(); });
    // If the shutdown hangs, the loop ends with code 99 and the check of the exit code fails, in
    // place of a test that never returns.
    QTimer::singleShot(test_support::safetyTimeout, [] { QCoreApplication::exit(99); });
    const int exitCode = QApplication::exec();
    // Cleared before the assertion, which may leave the test early; otherwise the global pointer
    // would outlive the scope.
    setGlobalRef(nullptr);
    ASSERT_EQ(exitCode, 0);

    std::vector<std::pair<std::string, std::string>> seen;
    // The calls of both channels are read from one list, which keeps their order across the two
    // browsers.
    for (const auto& call : plugin_.calls()) {
        if (call.method == "executeJavaScript" || call.method == "closeBrowser") seen.emplace_back(call.method, call.channel);
    }
    const std::string account = "webpane/2";
    const std::string inviteChannel = "webpane/1";
    EXPECT_EQ(seen, (std::vector<std::pair<std::string, std::string>>{
                        {"executeJavaScript", account}, {"closeBrowser", account}, {"closeBrowser", inviteChannel}}));
    EXPECT_EQ(plugin_.callsOf("executeJavaScript")[0].arguments,
              "window.postMessage({type: 'presence_status', id: 42, status: 'offline' })");
    EXPECT_TRUE(scope_->read(allWebviewsProvider).empty());
}

TEST(PresenceMessageTest, TheWordIsCamelCasedAndQuotedAsAScriptString) {
    // The first word is put in lower case and each later one starts with a capital; underscore,
    // slash, backslash, hyphen, space and dot separate words. So "OP_BREAK" gives 'opBreak' and
    // a/b\c-d e.f gives 'aBCDEF'. No word at all gives 'offline'. In the last row the quote gets a
    // backslash and the line break becomes a backslash and an n, so the text stays inside the
    // script's string.
    const std::pair<std::optional<std::string_view>, const char*> cases[] = {
        {"Online", "'online'"},        {"op_break", "'opBreak'"},       {"OP_BREAK", "'opBreak'"},
        {"op_aftercall", "'opAftercall'"}, {"op_outbound", "'opOutbound'"}, {"a/b\\c-d e.f", "'aBCDEF'"},
        {std::nullopt, "'offline'"},    {"x'});alert(1)\n", "'x\\'});alert(1)\\n'"},
    };
    for (const auto& [word, quoted] : cases) {
        EXPECT_EQ(presencePageMessage(42, word),
                  std::string("window.postMessage({type: 'presence_status', id: 42, status: ") + quoted + " })")
            << word.value_or("none");
    }
}

}  // namespace
}  // namespace corvala
