#pragma once

// The chats of a main window over a real box store, with chat windows,
// sending and the unread notification recorded by fakes.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/core/box_store/box_store.h"
#include "app/core/storage/stored_records.h"
#include "app/features/chats/state/chat_environment.h"
#include "app/features/chats/state/chat_state_notifier.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/session/instance/instance_handles.h"
#include "platform/core/completion.h"
#include "platform/state/state.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/event_loop.h"

namespace corvala {

using namespace corvala;

// Records what the chats ask of their windows, the SIP account and the
// notification centre, one line per call.
struct Recorder final : ChatWindows, ChatSender, UnreadChatNotification {
    std::vector<std::string> calls;
    std::vector<int> openIds;
    int lastId = 0;
    // Set: a window's start ends only when the test completes it.
    std::shared_ptr<platform::Completion<bool>> startsHeld;
    // Set: a call into a window is answered only when the test completes it,
    // and fails as the real link does when the window closed meanwhile.
    std::shared_ptr<platform::Completion<bool>> invokesHeld;

    QCoro::Task<int> open(std::string chatStateJson) override {
        const int id = ++lastId;
        calls.push_back("open " + std::to_string(id) + " " + chatStateJson);
        if (const auto held = startsHeld) co_await *held;
        openIds.push_back(id);
        co_return id;
    }
    QCoro::Task<> present(int windowId, platform::multiwindow::WindowFrame frame, QString title) override {
        calls.push_back("present " + std::to_string(windowId) + " " + frame.toJson().dump() + " " +
                        title.toStdString());
        co_return;
    }
    QCoro::Task<> bringUp(int windowId) override {
        calls.push_back("bringUp " + std::to_string(windowId));
        co_return;
    }
    std::vector<int> openWindowIds() const override { return openIds; }
    QCoro::Task<nlohmann::ordered_json> invoke(int windowId, std::string method, std::string arg) override {
        calls.push_back(method + " " + std::to_string(windowId) + " " + arg);
        if (const auto held = invokesHeld) co_await *held;
        if (std::ranges::find(openIds, windowId) == openIds.end()) {
            throw platform::multiwindow::WindowError("window " + std::to_string(windowId) + " closed");
        }
        co_return nlohmann::ordered_json();
    }
    void sendMessage(const std::string& address, const std::string& contentType,
                     const std::string& content) override {
        calls.push_back("MESSAGE " + address + " " + contentType + " " + content);
    }
    void showUnreadMessagesForChat(const std::string& chatId, std::int64_t count) override {
        calls.push_back("notify " + chatId + " " + std::to_string(count));
    }
    std::vector<std::string> take() { return std::exchange(calls, {}); }
};

std::shared_ptr<AuthorizationData> session(const std::string& userName) {
    auto data = std::make_shared<AuthorizationData>();
    data->userName = userName;
    data->domainName = "x.test";
    return data;
}

inline Contact ann() {
    Contact contact;
    contact.id = 12;
    contact.contactType = ContactType::domainUsers;
    contact.displayName = "Ann";
    contact.name = "102";
    contact.domainName = "x.test";
    return contact;
}

class ChatFixture : public ::testing::Test {
protected:
    ChatFixture() { openStore(); }

    void openStore() {
        scope_.reset();
        store_ = std::make_unique<store::BoxStore>(folder_.path());
        for (auto& adapter : appRecordAdapters()) store_->registerAdapter(adapter);
        auto environment = std::make_shared<ChatEnvironment>(ChatEnvironment{
            .chats = &store_->openBox("chats"),
            .chatMessages = &store_->openBox("chat-messages"),
            .windows = recorder_,
            .sender = recorder_,
            .notification = recorder_,
            .chatWindowFrame = [] { return platform::multiwindow::WindowFrame{.width = 400, .height = 600}; }});
        scope_ = std::make_unique<platform::state::Scope>(std::vector<platform::state::Override>{
            chatEnvironmentProvider.overrideWithValue(std::shared_ptr<const ChatEnvironment>(environment))});
        scope_->set(authorizationDataProvider, session("ann"));
        scope_->set(langProvider, std::string("en"));
    }

    std::shared_ptr<ChatsNotifier> chats() { return scope_->notifier(chatsProvider); }
    std::shared_ptr<ChatStateNotifier> chat(const std::string& id) { return scope_->notifier(chatStateProvider(id)); }
    std::int64_t unreadOfAnn() { return scope_->read(contactUnreadMessagesProvider(ann())); }
    std::vector<std::string> storedUnreadIds(const std::string& user) {
        std::vector<std::string> found;
        const auto value = store_->box("chats").get(user + "-unread");
        if (value.isNull()) return found;
        for (const auto& chat : value.as<store::Value::List>()) {
            const auto unread = chat.asRecord<UnreadChat>();
            found.push_back(unread->id + ":" + std::to_string(unread->unreadMessageCount));
        }
        return found;
    }
    // A received text as the SIP controller hands it over; waits until it is stored.
    void receive(const std::string& body) {
        const auto before = chat("12")->state().messageHistory.size();
        chats()->newChatMessage(ann(), body);
        ASSERT_TRUE(test_support::waitUntil([&] { return chat("12")->state().messageHistory.size() > before; }));
    }

    store::TempFolder folder_;
    std::shared_ptr<Recorder> recorder_ = std::make_shared<Recorder>();
    std::unique_ptr<store::BoxStore> store_;
    std::unique_ptr<platform::state::Scope> scope_;
};

}  // namespace corvala
