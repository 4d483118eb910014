/*
 * Exercises the lists of open panels through a state scope, with no plugin host set up behind
 * them. The tests add panels through one notifier per kind and then read allWebviewsProvider,
 * which joins the lists of the kinds. The fixture's scope is the shared state, so a panel added
 * through one notifier shows up in the joined list at once.
 */
#include "app/features/web_panels/state/webview_ids.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "app/features/web_panels/state/webview_state.h"
#include "platform/state/state.h"
#include "tests/support/event_loop.h"

namespace corvala {
namespace {

using Ids = std::vector<WebviewId>;

class WebviewIdsTest : public ::testing::Test {
protected:
    std::shared_ptr<WebViewIdsNotifier> panels(WebviewUrlType type) {
        return scope_.notifier(webviewIdsProvider(type));
    }

    platform::state::Scope scope_;
};

TEST_F(WebviewIdsTest, OnePanelPerAddressListedByKindThenInTheOrderOpened) {
    const WebviewId second = panels(WebviewUrlType::invite)->addWebview("https://crm/2");
    const WebviewId first = panels(WebviewUrlType::invite)->addWebview("https://crm/1");
    const WebviewId account = panels(WebviewUrlType::account)->addWebview(std::nullopt);
    EXPECT_EQ(panels(WebviewUrlType::invite)->addWebview("https://crm/2"), second);

    EXPECT_EQ(scope_.read(allWebviewsProvider), (Ids{account, second, first}));
    EXPECT_EQ(panels(WebviewUrlType::invite)->getFirst(), second);
    EXPECT_EQ(panels(WebviewUrlType::operatorCard)->getFirst(), std::nullopt);
}

TEST_F(WebviewIdsTest, AnInvitePanelNeedsAnAddress) {
    try {
        panels(WebviewUrlType::invite)->addWebview(std::nullopt);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& error) {
        EXPECT_STREQ(error.what(), "cannot create invite webview with null initialUrl");
    }
    EXPECT_TRUE(scope_.read(allWebviewsProvider).empty());
}

TEST_F(WebviewIdsTest, CloseAllClosesThePanelsOfItsKindAndAPanelOpenedAgainStartsAfresh) {
    const WebviewId account = panels(WebviewUrlType::account)->addWebview(std::nullopt);
    const WebviewId invite = panels(WebviewUrlType::invite)->addWebview("https://crm/1");
    // Holding the old notifier keeps its memory in use, so the unequal pointers below prove a new
    // object and not a reused address.
    const auto oldState = scope_.notifier(webviewStateProvider(invite));

    test_support::awaitTask(panels(WebviewUrlType::invite)->closeAll());
    EXPECT_EQ(scope_.read(allWebviewsProvider), Ids{account});

    panels(WebviewUrlType::invite)->addWebview("https://crm/1");
    EXPECT_FALSE(oldState->mounted());
    EXPECT_NE(scope_.notifier(webviewStateProvider(invite)), oldState);
}

}  // namespace
}  // namespace corvala
