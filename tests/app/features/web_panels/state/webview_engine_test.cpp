// The account panel over the real web engine (offscreen), its page served by
// the fake PBX. The page reports each presence message it receives with a
// beacon to "/lk_new/heard/<status>", so the fake's request log shows what
// the page was told.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>
#include <optional>

#include "app/features/web_panels/state/account_panel.h"
#include "app/features/web_panels/state/browser_host.h"
#include "app/features/web_panels/state/webview_hub.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "app/session/account/token_notifier.h"
#include "app/session/instance/instance_handles.h"
#include "platform/state/state.h"
#include "tests/support/event_loop.h"
#include "tests/support/recorded_log.h"
#include "tests/webpane/host/browser_world.h"

namespace corvala {
namespace {

using webpane::host::world;

const std::string accountPage = webpane::host::page(
    "Account",
    "window.addEventListener('message', (event) => {"
    "  if (event.data && event.data.type === 'presence_status')"
    "    navigator.sendBeacon('/lk_new/heard/' + event.data.status + '/' + event.data.id);"
    "});");

class PresenceHub : public WebviewHub {
public:
    std::optional<AppPresence> presence() const override { return presenceNow; }
    std::optional<AppPresence> presenceNow;
};

class AccountPanelEngineTest : public ::testing::Test {
protected:
    AccountPanelEngineTest() {
        world().pbx.clearRequests();
        // Every load of the page reaches the fake.
        world().servePage("/lk_new/", accountPage, {{"Cache-Control", "no-store"}});
        scope_->set(authorizationDataProvider, std::make_shared<AuthorizationData>(AuthorizationData{.userId = 42}));
        scope_->notifier(tokenProvider)->setNimboTokens("nimbo-token", std::nullopt);
    }

    ~AccountPanelEngineTest() override {
        test_support::awaitTask(accounts()->closeAll());
        scope_.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Opens the account panel as the sign-in does; once loaded its page has
    // been told the user is offline.
    WebviewId openAccount() {
        const WebviewId id = accounts()->addWebview(std::nullopt);
        test_support::awaitTask(scope_->notifier(webviewStateProvider(id))->initialize());
        EXPECT_EQ(world().requestsTo("/lk_new/heard/offline/42").size(), 1u);
        return id;
    }

    std::shared_ptr<WebViewIdsNotifier> accounts() { return scope_->notifier(webviewIdsProvider(WebviewUrlType::account)); }

    test_support::RecordedLog log_;
    std::shared_ptr<PresenceHub> hub_ = std::make_shared<PresenceHub>();
    std::optional<platform::state::Scope> scope_{std::in_place, std::vector<platform::state::Override>{
        browserHostProvider.overrideWith([](platform::state::Ref&) {
            return std::shared_ptr<platform::plugins::PluginHost>(std::shared_ptr<void>(), &world().host);
        }),
        webviewHubProvider.overrideWith([this](platform::state::Ref&) -> std::shared_ptr<WebviewHub> { return hub_; }),
        accountUrlProvider.overrideWithValue(world().origin() + "/lk_new/#/user?corvala"),
    }};
};

TEST_F(AccountPanelEngineTest, ThePageGetsTheTokenAndThePresenceAndOfflineAtClosing) {
    openAccount();
    const auto opened = world().requestsTo("/lk_new/");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].header("Authorization"), "Bearer nimbo-token");

    hub_->presenceNow = AppPresence{.statusText = "op_break"};
    test_support::awaitTask(accounts()->closeAll());
    EXPECT_EQ(world().requestsTo("/lk_new/heard/offline/42", 2).size(), 2u);
    EXPECT_TRUE(world().requestsTo("/lk_new/heard/opBreak/42", 0).empty());
}

TEST_F(AccountPanelEngineTest, ClearedCookiesLoadTheAccountPageAgain) {
    const WebviewId account = openAccount();
    hub_->presenceNow = AppPresence{.statusText = "OP_BREAK"};
    // Another browser that signs in clears the cookies the account page had.
    webpane::host::RecordedBrowser signingIn;
    world().servePage("/panels/sign-in", webpane::host::page("Signed in"));
    signingIn.open(world().origin() + "/panels/sign-in", webpane::host::options("other-token"));

    EXPECT_EQ(world().requestsTo("/lk_new/", 2).size(), 2u);
    EXPECT_EQ(world().requestsTo("/lk_new/heard/opBreak/42").size(), 1u);
    EXPECT_EQ(scope_->notifier(webviewStateProvider(account))->state().webviewStatus, webpane::CefWebviewStatus::ready);
}

}  // namespace
}  // namespace corvala
