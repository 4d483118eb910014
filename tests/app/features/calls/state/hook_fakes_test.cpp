/*
 * Checks the fakes that other tests put in place of chats, file transfers, notifications, history,
 * web panels and campaigns. A HookFakes object supplies overrides for a scope; calls made through
 * that scope's notifiers are then written as text into one shared journal. The first test drives
 * the fakes one after another and compares the whole journal, so both wording and order matter.
 * The second shows that a fake can also be steered by the test, with listeners notified as usual.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/features/chats/state/chats_notifier.h"
#include "app/features/file_transfer/state/file_transfers.h"
#include "app/features/history/state/history_controller.h"
#include "app/features/notifications/state/notification_center.h"
#include "app/features/web_panels/state/campaign.h"
#include "app/features/web_panels/state/operator_card.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "platform/state/state.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_hooks.h"

using namespace test_support;

namespace corvala {
namespace {

using test_support::awaitTask;

TEST(HookFakes, RecordEveryCallInOrder) {
    HookFakes hooks;
    platform::state::Scope scope(hooks.overrides({31}));
    const Contact ivan{.id = 12, .contactType = ContactType::domainUsers, .displayName = "Ivan"};

    auto chats = scope.notifier(chatsProvider);
    chats->newChatMessage(ivan, "hello");
    // Asynchronous calls are awaited one at a time, so that their entries cannot mix with those of
    // the calls that follow.
    awaitTask(chats->showChat(ivan));
    chats->clearFromWindow(3);
    auto transfers = scope.notifier(fileTransferManagerProvider);
    transfers->incomingTransferMessage("petrov", "<offer/>");
    transfers->windowRequest(FileTarget{.toId = "petrov"}, FileTransferRequest::decline);

    auto notifications = scope.notifier(notificationCenterControllerProvider);
    // The fake answers unsupported, but the call is journalled all the same, and later
    // notification calls are still recorded.
    EXPECT_EQ(awaitTask(notifications->init()), NotificationCenterState::unsupported);
    awaitTask(notifications->showCallStateNotification(
        CallDetails::unknown("105"), CallState{.callId = 3, .state = telvox::PjsipInvState::pjsipInvStateIncoming}, 3));
    notifications->cancelCallNotificationsForCallId(3);
    awaitTask(scope.notifier(historyProvider(CallType::missing))->fetchLastHistoryAndInsert());

    // Besides journalling, this fake keeps real state: the id it returns must turn up in the list
    // of all webviews, which the code under test may read.
    const WebviewId invite = scope.notifier(webviewIdsProvider(WebviewUrlType::invite))->addWebview("https://crm/1");
    EXPECT_EQ(scope.read(allWebviewsProvider), std::vector<WebviewId>{invite});
    postToAccountPage(scope, "window.postMessage({})");  // no account panel: nothing runs
    // The account panel has to exist before a script can reach it. It is added without an address,
    // which the journal writes as null.
    scope.notifier(webviewIdsProvider(WebviewUrlType::account))->addWebview(std::nullopt);
    postToAccountPage(scope, "window.postMessage({type:'new_operator_message'})");
    // Closing works by type: the invite panel goes, while the account panel stays listed under its
    // fixed id.
    awaitTask(scope.notifier(webviewIdsProvider(WebviewUrlType::invite))->closeAll());
    EXPECT_EQ(scope.read(allWebviewsProvider), std::vector<WebviewId>{accountPanelId});

    // The campaign's id is part of the provider's key, and the journal puts it before the call id,
    // as in (31, 5).
    auto campaign = scope.notifier(campaignProvider(Campaign{.id = 31}));
    campaign->init();
    campaign->setCallId(5);
    campaign->reportCallEnded(5);

    // Scripts posted to the account page appear once here, not twice, because the first post found
    // no panel.
    const HookCalls expected{
        "newChatMessage(12, hello)",
        "showChat(12)",
        "chats.clearFromWindow(3)",
        "incomingTransferMessage(petrov, <offer/>)",
        "fileTransfers.windowRequest(petrov, decline)",
        "init()",
        "showCallStateNotification(105, pjsipInvStateIncoming, 3)",
        "cancelCallNotificationsForCallId(3)",
        "fetchLastHistoryAndInsert(missing)",
        "addWebview(invite, https://crm/1)",
        "addWebview(account, null)",
        "executeJavaScript(account, window.postMessage({type:'new_operator_message'}))",
        "closeAll(invite)",
        "campaign.init(31)",
        "campaign.setCallId(31, 5)",
        "campaign.reportCallEnded(31, 5)",
    };
    EXPECT_EQ(hooks.calls, expected);
}

TEST(HookFakes, TheTestSetsWhenTheOperatorCardIsReady) {
    HookFakes hooks;
    platform::state::Scope scope(hooks.overrides());
    std::vector<bool> ready;
    // Firing immediately records the state before the test acts, which gives the leading false.
    auto listening = scope.listen(
        webviewStateProvider(operatorCardId), [&](const WebviewState& card) { ready.push_back(card.isReady); },
        platform::state::Fire::immediately);
    // The notifier comes back as its general type, while setReady belongs to the fake. The
    // unchecked cast holds only because this scope was built with the fakes' overrides; in a scope
    // without them it would be undefined behaviour.
    std::static_pointer_cast<FakeWebviewState>(scope.notifier(webviewStateProvider(operatorCardId)))->setReady(true);
    EXPECT_EQ(ready, (std::vector<bool>{false, true}));
}

}  // namespace
}  // namespace corvala
