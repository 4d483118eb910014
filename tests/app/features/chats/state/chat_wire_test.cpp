// The chats over the real SIP core registered at kamailio: sipp is Ann, who
// sends and receives MESSAGEs, and chat windows are child processes of a
// real window host. One core per process, so one story per test.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QRect>
#include <algorithm>

#include "app/features/chats/state/chat_state_notifier.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/contacts/state/directory_reading.h"
#include "app/hub/main_window_chats.h"
#include "app/hub/window_methods.h"
#include "app/services/sip/sip_state.h"
#include "app/session/instance/instance_handles.h"
#include "platform/multiwindow/window_host.h"
#include "telvox/library_context.h"
#include "tests/app/services/sip/controller_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/loopback_network.h"

namespace corvala {
namespace {

using nlohmann::ordered_json;
using test_support::Kamailio;
using test_support::Sipp;
using test_support::awaitTask;
using test_support::waitUntil;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

const std::string domain = "127.0.0.1";

Contact user(std::int64_t id, const std::string& name, const std::string& displayName) {
    return Contact{.id = id, .contactType = ContactType::domainUsers, .displayName = displayName, .name = name,
                   .domainName = domain};
}

struct Notifications final : UnreadChatNotification {
    std::vector<std::string> shown;
    void showUnreadMessagesForChat(const std::string& chatId, std::int64_t count) override {
        shown.push_back(chatId + " " + std::to_string(count));
    }
};

class ChatWireTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    ChatWireTest() {
        awaitTask(window->controller().initSipCore());
        window->registerAccountAt(registrar.address(), kPassword);
        EXPECT_TRUE(waitUntil([&] {
            const auto status = scope().read(sipRegStatusProvider);
            return status && status->info.regIsActive;
        }));
        scope().set(authorizationDataProvider, std::make_shared<AuthorizationData>(AuthorizationData{
                                                   .userName = "101", .userId = 7, .domainName = domain}));
        scope().set(langProvider, std::string("en"));
        scope().set(persistentContactsProvider, sharedList(std::vector{ann, user(13, "103", "Bob")}));
        scope().read(windowMethods);
    }

    ~ChatWireTest() override {
        awaitTask(host.closeAll());
        window.reset();
        telvox::LibraryContext::close();
    }

    platform::state::Scope& scope() { return *window->scope; }
    std::shared_ptr<ChatStateNotifier> annChat() { return scope().notifier(chatStateProvider("12")); }
    std::int64_t annUnread() { return scope().read(contactUnreadMessagesProvider(ann)); }

    void openChatStore() {
        chatStore = std::make_unique<store::BoxStore>(chatFolder.path());
        for (auto& adapter : appRecordAdapters()) chatStore->registerAdapter(adapter);
        chatStore->openBox("chats");
        chatStore->openBox("chat-messages");
    }
    void reopenChatStore() {
        chatStore.reset();
        openChatStore();
        scope().invalidate(chatEnvironmentProvider);
    }
    std::shared_ptr<const ChatEnvironment> environment(platform::state::Ref& ref) {
        return std::make_shared<const ChatEnvironment>(ChatEnvironment{
            .chats = &chatStore->box("chats"),
            .chatMessages = &chatStore->box("chat-messages"),
            .windows = hostChatWindows(host, [this](std::string stateJson) { return host.createWindow("chat", std::move(stateJson)); }),
            .sender = accountChatSender(ref),
            .notification = notifications,
            .chatWindowFrame = [] { return platform::multiwindow::WindowFrame{.width = 400, .height = 600}; }});
    }

    // Ann's MESSAGE as sipp sends it (its body ends with CRLF).
    void annSends(const std::string& body) { sendMessageThrough(registrar, "text/plain", body); }
    void annSendsAndItIsStored(const std::string& body) {
        const auto before = annChat()->state().messageHistory.size();
        annSends(body);
        ASSERT_TRUE(waitUntil([&] { return annChat()->state().messageHistory.size() == before + 1; }));
    }
    ordered_json childCall(int windowId, const std::string& method, const std::string& arg = {}) {
        return awaitTask(host.invoke(windowId, method, arg));
    }
    ordered_json askHost(int windowId, const std::string& method, const std::string& arg) {
        return childCall(windowId, "callHost", ordered_json{{"method", method}, {"arg", arg}}.dump());
    }

    // The main window's answers to its children, on a ref that lives as long as the scope.
    const platform::state::DerivedHandle<bool> windowMethods = platform::state::derived([this](platform::state::Ref& ref) {
        installWindowMethods(ref, host);
        return true;
    });
    Contact ann = user(12, "102", "Ann");
    store::TempFolder documents;
    store::TempFolder chatFolder;
    std::unique_ptr<store::BoxStore> chatStore;
    std::shared_ptr<Notifications> notifications = std::make_shared<Notifications>();
    platform::multiwindow::WindowHost host{QString(CHATS_TEST_CHILD)};
    Kamailio registrar{"registrar.cfg", {{"PASSWORD", kPassword}}};
    std::optional<ControllerWindow> window{std::in_place, shippedDocumentsIn(documents.path()), [this] {
                                               openChatStore();
                                               return std::vector<platform::state::Override>{
                                                   chatEnvironmentProvider.overrideWith(
                                                       [this](platform::state::Ref& ref) { return environment(ref); })};
                                           }()};
};

TEST_F(ChatWireTest, MessagesOfAKnownUserWithoutAWindowAreNumberedCountedAndNotified) {
    scope().set(persistentContactsProvider, sharedList(std::vector{user(13, "103", "Bob")}));
    annSends("from a stranger");
    ASSERT_TRUE(waitUntil([&] {
        return std::ranges::any_of(window->log.lines,
                                   [](const std::string& line) { return line.find("from a stranger") != line.npos; });
    }));
    scope().set(persistentContactsProvider, sharedList(std::vector{ann}));
    for (const char* body : {"one", "two", "three"}) annSendsAndItIsStored(body);

    const auto& history = annChat()->state().messageHistory;
    EXPECT_EQ(history[0].messageSeq, 3);
    EXPECT_EQ(history[0].messageForUI.text, "three\r\n");
    EXPECT_EQ(history[2].messageSeq, 1);
    EXPECT_EQ(history[2].messageForUI.text, "one\r\n");
    EXPECT_THAT(scope().read(chatsProvider).chats, ElementsAre("12"));
    EXPECT_EQ(chatStore->box("chat-messages").length(), 3u);
    EXPECT_EQ(annUnread(), 3);
    EXPECT_THAT(notifications->shown, ElementsAre("12 1", "12 2", "12 3"));

    reopenChatStore();
    EXPECT_EQ(annUnread(), 3);
    annSendsAndItIsStored("four");
    EXPECT_EQ(annChat()->state().messageHistory.front().messageSeq, 4);
    EXPECT_EQ(annUnread(), 4);
    EXPECT_EQ(notifications->shown.back(), "12 4");
}

TEST_F(ChatWireTest, AChatWindowShowsTheChatReceivesNewMessagesAndSendsTheUsersMessages) {
    annSendsAndItIsStored("before");
    awaitTask(scope().notifier(chatsProvider)->showChat(ann));
    ASSERT_EQ(host.childIds().size(), 1u);
    const int windowId = host.childIds().front();
    const auto shown = childCall(windowId, "windowState");
    EXPECT_EQ(shown["title"], "Chat with Ann");
    EXPECT_EQ(shown["visible"], true);
    EXPECT_EQ(shown["width"], 400);
    EXPECT_EQ(shown["height"], 600);
    const auto rect = [](const ordered_json& json) {
        return QRect(json.at("x"), json.at("y"), json.at("width"), json.at("height"));
    };
    // Centred before it is shown: the frame's margins (2 px here) come with showing.
    const QPoint offCentre = rect(shown.at("frame")).center() - rect(shown.at("screen")).center();
    EXPECT_LE(offCentre.manhattanLength(), 4) << shown.dump();
    EXPECT_EQ(annUnread(), 0);
    EXPECT_TRUE(chatStore->box("chats").get("101@127.0.0.1-unread").as<store::Value::List>().empty());

    awaitTask(scope().notifier(chatsProvider)->showChat(ann));
    EXPECT_EQ(host.childIds(), std::vector{windowId});

    annSendsAndItIsStored("while open");
    ordered_json received;
    ASSERT_TRUE(waitUntil([&] {
        received = childCall(windowId, "received");
        return received.size() == 1;
    }));
    ASSERT_TRUE(received[0].is_string()) << received.dump();
    const auto forwarded = ordered_json::parse(received[0].get<std::string>());
    EXPECT_EQ(forwarded["messageForUI"]["text"], "while open\r\n");
    EXPECT_EQ(forwarded["messageSeq"], 2);
    EXPECT_EQ(annUnread(), 0);

    Sipp annReceives(Sipp::Options("message_uas"));
    registerFarEnd(registrar, annReceives);
    const std::string text = "Привет, Ann 👋";
    const ordered_json local = {
        {"messageType", "local"},
        {"created", "2024-05-06T07:08:09.123"},
        {"messageForUI",
         {{"author", {{"id", "7"}}}, {"id", "AAAAAAAAAAAAAAAAAAAAAA=="}, {"type", "text"}, {"text", text}}},
        {"runtimeType", "sipMessage"}};
    EXPECT_EQ(askHost(windowId, "chatMessageRequest", local.dump()), 3);
    ASSERT_TRUE(annReceives.passed()) << annReceives.output();
    const std::string trace = annReceives.messages();
    EXPECT_THAT(trace, HasSubstr("MESSAGE sip:102@"));
    EXPECT_THAT(trace, HasSubstr("Content-Type: text/plain\r\n"));
    EXPECT_THAT(trace, HasSubstr("\r\n\r\n" + text));

    EXPECT_EQ(askHost(windowId, "chatDelete", ""), nullptr);
    EXPECT_EQ(chatStore->box("chat-messages").length(), 0u);
    EXPECT_TRUE(annChat()->state().messageHistory.empty());
}

}  // namespace
}  // namespace corvala
