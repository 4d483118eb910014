/*
 * HookFakes owns the list of calls and hands out provider overrides whose factories build the
 * fakes when the scope asks for them. Each fake keeps a reference to that one list, so entries of
 * different subsystems stand in the order in which they happened. The factories hold the address
 * of the HookFakes, which therefore has to outlive the scope and stay where it is. Most fakes only
 * record; the web-panel registries also pass the request on to their base class.
 */
#pragma once

// Recording stand-ins for what the call control reaches of the later
// subsystems: history pagers, chats, file transfers, the notification
// centre, web panels and campaigns. Each records the calls it receives, in
// order, in one shared list of short texts. The web-panel registries keep
// their panels as the real ones do; a panel's readiness is set by the test.
//
//   HookFakes hooks;
//   platform::state::Scope scope(hooks.overrides({campaignId}));
//   ... run the code under test ...
//   EXPECT_EQ(hooks.calls, (std::vector<std::string>{"cancelCallNotificationsForCallId(3)"}));

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/features/chats/state/chats_notifier.h"
#include "app/features/file_transfer/state/file_transfers.h"
#include "app/features/history/state/history_controller.h"
#include "app/features/notifications/state/notification_center.h"
#include "app/features/web_panels/state/campaign.h"
#include "app/features/web_panels/state/operator_card.h"
#include "app/features/web_panels/state/webview_ids.h"
#include "app/features/web_panels/state/webview_state.h"
#include "platform/core/enum_table.h"
#include "platform/state/handle.h"

namespace test_support {

using HookCalls = std::vector<std::string>;

// The parentheses stay even without arguments, so init is expected as "init()"; the CallLog of the
// settings fakes drops them instead.
inline std::string callText(const std::string& name, const std::string& arguments = {}) {
    return name + "(" + arguments + ")";
}

// One instance serves one call type. The type goes into the entry because the pagers of all types
// write to the same list.
class FakeHistory : public corvala::HistoryController {
public:
    FakeHistory(platform::state::Ref& ref, corvala::CallType type, HookCalls& calls)
        : corvala::HistoryController(ref, type), type_(type), calls_(calls) {}

    // QCoro tasks start eagerly and nothing here suspends, so the entry is in the list when the
    // call returns, whether or not the caller awaits the task.
    QCoro::Task<> fetchLastHistoryAndInsert() override {
        calls_.push_back(callText("fetchLastHistoryAndInsert", std::string(platform::enumName(type_))));
        co_return;
    }

private:
    corvala::CallType type_;
    HookCalls& calls_;
};

class FakeChats : public corvala::ChatsNotifier {
public:
    FakeChats(platform::state::Ref& ref, HookCalls& calls) : corvala::ChatsNotifier(ref), calls_(calls) {}

    // The sender appears by id alone: contact 5 writing "hi" gives "newChatMessage(5, hi)".
    void newChatMessage(const corvala::Contact& from, std::string body) override {
        calls_.push_back(callText("newChatMessage", std::to_string(from.id) + ", " + body));
    }
    QCoro::Task<> showChat(corvala::Contact contact) override {
        calls_.push_back(callText("showChat", std::to_string(contact.id)));
        co_return;
    }
    // Numbers every message 7.
    QCoro::Task<std::optional<std::int64_t>> messageFromWindow(int windowId, corvala::ChatMessage message) override {
        // The prefix "chats." marks the requests that come in from a window. Of the message only
        // its UI id is logged, so window 2 with message "m1" gives "chats.messageFromWindow(2,
        // m1)".
        calls_.push_back(
            callText("chats.messageFromWindow", std::to_string(windowId) + ", " + message.messageForUI.id));
        co_return 7;
    }
    void clearFromWindow(int windowId) override {
        calls_.push_back(callText("chats.clearFromWindow", std::to_string(windowId)));
    }
    void lastReadFromWindow(int windowId, std::string messageId) override {
        calls_.push_back(callText("chats.lastReadFromWindow", std::to_string(windowId) + ", " + messageId));
    }

private:
    HookCalls& calls_;
};

class FakeFileTransfers : public corvala::FileTransferManagerNotifier {
public:
    FakeFileTransfers(platform::state::Ref& ref, HookCalls& calls)
        : corvala::FileTransferManagerNotifier(ref), calls_(calls) {}

    void incomingTransferMessage(std::string peerUserId, std::string body) override {
        calls_.push_back(callText("incomingTransferMessage", peerUserId + ", " + body));
    }
    // Every transfer is half done.
    corvala::FileTransferStatus windowStatus(const corvala::FileTarget& target) override {
        // Asking for the status is recorded too, so a test that compares the whole list has to
        // expect one entry for each query.
        calls_.push_back(callText("fileTransfers.windowStatus", target.toId));
        return {.percents = 50};
    }
    void windowRequest(const corvala::FileTarget& target, corvala::FileTransferRequest request) override {
        // Indexed by the numeric value of the request, so the names must follow the order of the
        // enum's values, and a value added there needs its name here.
        static constexpr const char* names[] = {"approve", "decline", "repeat", "openFile", "showFolder"};
        calls_.push_back(
            callText("fileTransfers.windowRequest", target.toId + ", " + names[static_cast<int>(request)]));
    }

private:
    HookCalls& calls_;
};

class FakeNotificationCenter : public corvala::NotificationCenterNotifier {
public:
    FakeNotificationCenter(platform::state::Ref& ref, HookCalls& calls)
        : corvala::NotificationCenterNotifier(ref), calls_(calls) {}

    // Loads nothing: it hands back the state the notifier already holds.
    QCoro::Task<corvala::NotificationCenterState> init() override {
        calls_.push_back(callText("init"));
        co_return state().state;
    }
    QCoro::Task<> showCallStateNotification(corvala::CallDetails details, corvala::CallState call,
                                            int callId) override {
        // The entry lists the number, the name of the call state and the call id, in that order;
        // the remaining details are left out and have to be checked elsewhere.
        calls_.push_back(callText("showCallStateNotification", details.number.number + ", " +
                                                                   std::string(platform::enumName(call.state)) + ", " +
                                                                   std::to_string(callId)));
        co_return;
    }
    void cancelCallNotificationsForCallId(int callId) override {
        calls_.push_back(callText("cancelCallNotificationsForCallId", std::to_string(callId)));
    }
    void pauseNotificationsCenter(bool pause) override {
        calls_.push_back(callText("pauseNotificationsCenter", pause ? "true" : "false"));
    }

private:
    HookCalls& calls_;
};

// Records and then lets the real registry do the work, so the ids and the list of panels that the
// code under test sees are genuine.
class FakeWebviewIds : public corvala::WebViewIdsNotifier {
public:
    FakeWebviewIds(platform::state::Ref& ref, corvala::WebviewUrlType type, HookCalls& calls)
        : corvala::WebViewIdsNotifier(ref, type), type_(type), calls_(calls) {}

    corvala::WebviewId addWebview(std::optional<std::string> initialUrl) override {
        // The address is read for the entry before it is moved into the base call below; swapping
        // the two would log a moved-from string. A panel without an address is logged with "null".
        calls_.push_back(
            callText("addWebview", std::string(platform::enumName(type_)) + ", " + initialUrl.value_or("null")));
        return corvala::WebViewIdsNotifier::addWebview(std::move(initialUrl));
    }
    // Not a coroutine itself: it records at once and returns the base class's task, which the
    // caller awaits as usual.
    QCoro::Task<> closeAll() override {
        calls_.push_back(callText("closeAll", std::string(platform::enumName(type_))));
        return corvala::WebViewIdsNotifier::closeAll();
    }

private:
    corvala::WebviewUrlType type_;
    HookCalls& calls_;
};

// Entries carry the panel's type and not its full id, so two panels of one type cannot be told
// apart in the list.
class FakeWebviewState : public corvala::WebViewStateNotifier {
public:
    FakeWebviewState(platform::state::Ref& ref, const corvala::WebviewId& id, HookCalls& calls)
        : corvala::WebViewStateNotifier(ref, id), type_(id.type), calls_(calls) {}

    // The script is only noted, never run, so no effect of it on the page can be expected.
    QCoro::Task<> executeJavaScript(std::string script) override {
        calls_.push_back(callText("executeJavaScript", std::string(platform::enumName(type_)) + ", " + script));
        co_return;
    }
    // Builds a fresh state with just this field set, which returns the others, the title among
    // them, to their defaults. A test that needs both calls setReady first and setTitle after it.
    void setReady(bool ready) { setState({.isReady = ready}); }
    // The card's page changes its title, as it does while the operator works.
    void setTitle(std::string title) {
        // Works on a copy of the current state, so readiness and the other fields survive the
        // change of title.
        corvala::WebviewState next = state();
        next.currentTitle = std::move(title);
        setState(std::move(next));
    }

private:
    corvala::WebviewUrlType type_;
    HookCalls& calls_;
};

// Campaign entries start with the campaign's id, which tells several campaigns in one list apart:
// campaign 12 told of call 3 gives "campaign.setCallId(12, 3)".
class FakeCampaign : public corvala::CampaignNotifier {
public:
    // The base class receives a campaign in which only the id is filled in; code that reads its
    // other fields finds their defaults.
    FakeCampaign(platform::state::Ref& ref, std::int64_t campaignId, HookCalls& calls)
        : corvala::CampaignNotifier(ref, corvala::Campaign{.id = campaignId}),
          id_(std::to_string(campaignId)),
          calls_(calls) {}

    void init() override { calls_.push_back(callText("campaign.init", id_)); }
    void setCallId(int callId) override {
        calls_.push_back(callText("campaign.setCallId", id_ + ", " + std::to_string(callId)));
    }
    void reportCallEnded(int callId) override {
        calls_.push_back(callText("campaign.reportCallEnded", id_ + ", " + std::to_string(callId)));
    }

private:
    std::string id_;
    HookCalls& calls_;
};

// The account panel is the panel of its kind without an address.
inline const corvala::WebviewId accountPanelId{std::nullopt, corvala::WebviewUrlType::account};

// Declare it before the scope that takes its overrides, so that it is destroyed after it. Copying
// or moving it does not carry the overrides along: they keep writing to the original's list.
struct HookFakes {
    HookCalls calls;

    // Replaces every hook in a scope: the history pagers, chats, transfers,
    // notification centre, the three panel registries, the states of the
    // account panel and the operator card, and the given campaigns.
    std::vector<platform::state::Override> overrides(const std::vector<std::int64_t>& campaignIds = {}) {
        using platform::state::Ref;
        // Starts from the smaller set and adds the web panels and campaigns, so a hook added there
        // is replaced here as well.
        std::vector<platform::state::Override> all = overridesBesideWebPanels();
        for (corvala::WebviewUrlType type : {corvala::WebviewUrlType::operatorCard, corvala::WebviewUrlType::account,
                                             corvala::WebviewUrlType::invite}) {
            // The type is captured by value because the factory runs later, when the loop variable
            // is gone; the list is reached through the captured pointer.
            all.push_back(corvala::webviewIdsProvider(type).overrideWith(
                [this, type](Ref& ref) { return std::make_shared<FakeWebviewIds>(ref, type, calls); }));
        }
        // Only these two panels get a fake state. The state of a panel with another id, such as
        // one opened through addWebview, is not replaced here.
        for (const corvala::WebviewId& id : {accountPanelId, corvala::operatorCardId}) {
            all.push_back(corvala::webviewStateProvider(id).overrideWith(
                [this, id](Ref& ref) { return std::make_shared<FakeWebviewState>(ref, id, calls); }));
        }
        // A campaign whose id was not passed in keeps its own notifier, and an empty list adds no
        // override at all.
        for (std::int64_t campaignId : campaignIds) {
            all.push_back(corvala::campaignProvider(corvala::Campaign{.id = campaignId})
                              .overrideWith([this, campaignId](Ref& ref) {
                                  return std::make_shared<FakeCampaign>(ref, campaignId, calls);
                              }));
        }
        return all;
    }

    // Only the history pagers, chats, transfers and notification centre,
    // for a scope whose web panels and campaigns are the real ones.
    std::vector<platform::state::Override> overridesBesideWebPanels() {
        using platform::state::Ref;
        std::vector<platform::state::Override> all{
            corvala::chatsProvider.overrideWith([this](Ref& ref) { return std::make_shared<FakeChats>(ref, calls); }),
            corvala::fileTransferManagerProvider.overrideWith(
                [this](Ref& ref) { return std::make_shared<FakeFileTransfers>(ref, calls); }),
            corvala::notificationCenterControllerProvider.overrideWith(
                [this](Ref& ref) { return std::make_shared<FakeNotificationCenter>(ref, calls); }),
        };
        // Each call type has its own provider and so needs its own override; a type left out of
        // this list would get the real pager.
        for (corvala::CallType type :
             {corvala::CallType::all, corvala::CallType::inc, corvala::CallType::out, corvala::CallType::missing}) {
            all.push_back(corvala::historyProvider(type).overrideWith(
                [this, type](Ref& ref) { return std::make_shared<FakeHistory>(ref, type, calls); }));
        }
        return all;
    }
};

}  // namespace test_support
