// The main window's chats: numbering, storing, unread counts, the chat
// window and its method calls, and sending, against a real box store.
#include <gmock/gmock.h>

#include "app/core/models/record_forms.h"
#include "app/features/contacts/state/directory.h"
#include "tests/app/features/chats/state/chat_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/mid_flight.h"
#include "tests/support/recorded_log.h"

namespace corvala {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using nlohmann::ordered_json;
using platform::multiwindow::MethodCall;

// A chat window's call as window 0 serves it.
ordered_json call(platform::state::Scope& scope, std::string method, std::string arg, int fromWindowId) {
    window_methods::MethodDispatch dispatch("window 0");
    serveChatWindowMethods(dispatch, scope);
    return test_support::awaitTask(dispatch(MethodCall{std::move(method), std::move(arg), fromWindowId}));
}

std::string localMessage(const std::string& id, const std::string& text, const std::string& type = "text") {
    ordered_json view = {{"author", {{"firstName", "Me"}, {"id", "7"}}}, {"createdAt", 1714968489123}, {"id", id},
                         {"showStatus", true}, {"status", "delivered"}, {"type", type}, {"text", text}};
    return ordered_json{{"messageType", "local"}, {"created", "2024-05-06T07:08:09.123"}, {"messageForUI", view},
                        {"messageSeq", 0}, {"runtimeType", "sipMessage"}}
        .dump();
}

TEST_F(ChatFixture, ReceivedMessagesWithoutAWindowCountAsUnreadAcrossARestart) {
    for (const char* body : {"one", "two", "three"}) receive(body);
    EXPECT_THAT(recorder_->take(), ElementsAre("notify 12 1", "notify 12 2", "notify 12 3"));
    const auto& history = chat("12")->state().messageHistory;
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0].messageSeq, 3);
    EXPECT_EQ(history[0].messageForUI.text, "three");
    EXPECT_EQ(history[2].messageSeq, 1);
    EXPECT_EQ(history[2].messageForUI.author, (ChatViewUser{.id = "12", .firstName = "Ann"}));
    EXPECT_EQ(history[2].messageForUI.id.size(), 24u);
    EXPECT_EQ(unreadOfAnn(), 3);

    openStore();
    EXPECT_EQ(unreadOfAnn(), 3);
    EXPECT_EQ(chat("12")->state().messageHistory.size(), 3u);
    receive("four");
    EXPECT_EQ(chat("12")->state().messageHistory.front().messageSeq, 4);
    EXPECT_EQ(unreadOfAnn(), 4);
    EXPECT_THAT(recorder_->take(), ElementsAre("notify 12 4"));
    EXPECT_THAT(storedUnreadIds("ann@x.test"), ElementsAre("12:4"));
}

TEST_F(ChatFixture, ShowingAChatOpensOneWindowResetsTheCountAndForwardsLaterMessages) {
    receive("before");
    recorder_->take();
    test_support::awaitTask(chats()->showChat(ann()));
    const auto calls = recorder_->take();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_THAT(calls[0], HasSubstr(R"(open 1 {"id":"12","lastReadMessage":null,"unreadMessageCount":1,)"));
    EXPECT_EQ(calls[1], R"(present 1 {"x":0.0,"y":0.0,"width":400.0,"height":600.0} Chat with Ann)");
    EXPECT_EQ(unreadOfAnn(), 0);
    EXPECT_TRUE(storedUnreadIds("ann@x.test").empty());

    test_support::awaitTask(chats()->showChat(ann()));
    EXPECT_THAT(recorder_->take(), ElementsAre("bringUp 1"));

    receive("while open");
    const auto forwarded = recorder_->take();
    ASSERT_EQ(forwarded.size(), 1u);
    EXPECT_THAT(forwarded[0], HasSubstr(R"(chatMessageRequest 1 {"messageType":"remote")"));
    EXPECT_THAT(forwarded[0], HasSubstr(R"("text":"while open"},"messageSeq":2,"runtimeType":"sipMessage"})"));
    EXPECT_EQ(unreadOfAnn(), 0);

    recorder_->openIds.clear();  // the user closed the window
    receive("after close");
    EXPECT_THAT(recorder_->take(), ElementsAre("notify 12 1"));
    test_support::awaitTask(chats()->showChat(ann()));
    EXPECT_THAT(recorder_->take()[0], HasSubstr("open 2 "));
}

// A message arrives just as its chat's window closes: the push to the window
// fails, and the message counts as unread and is notified, as one that came
// with no window, with nothing in the log.
TEST_F(ChatFixture, AMessageWhoseWindowClosesMidPushCountsAsUnread) {
    test_support::RecordedLog log;
    const std::vector<test_support::MidFlightRow> rows = {
        {.name = "message pushed to a closing window",
         .open =
             [&] {
                 test_support::awaitTask(chats()->showChat(ann()));
                 recorder_->take();
                 recorder_->invokesHeld = std::make_shared<platform::Completion<bool>>();
             },
         .start =
             [&] {
                 receive("as it closes");
                 ASSERT_THAT(recorder_->calls, ElementsAre(HasSubstr("chatMessageRequest 1 ")));
             },
         .close = [&] { recorder_->openIds.clear(); },
         .answer =
             [&] {
                 recorder_->invokesHeld->complete(true);
                 test_support::waitUntil([&] { return recorder_->calls.size() > 1; });
             },
         .kept =
             [&] {
                 return unreadOfAnn() == 1 && recorder_->calls.back() == "notify 12 1" &&
                        chat("12")->state().messageHistory.front().messageForUI.text == "as it closes";
             }},
    };
    test_support::runMidFlight(rows, log.lines);
}

// A double click on the unread mark, or the tile and a notification.
TEST_F(ChatFixture, ShowingAChatAgainWhileItsWindowStartsOpensNoSecondWindow) {
    recorder_->startsHeld = std::make_shared<platform::Completion<bool>>();
    auto first = chats()->showChat(ann());
    auto second = chats()->showChat(ann());
    recorder_->startsHeld->complete(true);
    test_support::awaitTask(std::move(first));
    test_support::awaitTask(std::move(second));
    const auto calls = recorder_->take();
    EXPECT_EQ(std::ranges::count_if(calls, [](const std::string& c) { return c.starts_with("open "); }), 1);
    EXPECT_EQ(chat("12")->state().windowController, 1);

    EXPECT_EQ(call(*scope_, "chatMessageRequest", localMessage("a", "typed there"), 1), 1);
    EXPECT_THAT(recorder_->take(), ElementsAre("MESSAGE 102@x.test text/plain typed there"));
}

TEST_F(ChatFixture, MethodCallsOfAChatWindow) {
    test_support::awaitTask(chats()->showChat(ann()));
    Contact bob = ann();
    bob.name = "103";
    test_support::awaitTask(chats()->showChat(bob));  // a second target of the same chat
    recorder_->take();

    EXPECT_EQ(call(*scope_, "chatMessageRequest", localMessage("a", "Привет 👋"), 1), 1);
    EXPECT_THAT(recorder_->take(), ElementsAre("MESSAGE 102@x.test text/plain Привет 👋",
                                               "MESSAGE 103@x.test text/plain Привет 👋"));
    EXPECT_EQ(call(*scope_, "chatMessageRequest", localMessage("b", "", "image"), 1), 2);
    EXPECT_TRUE(recorder_->take().empty());
    EXPECT_EQ(store_->box("chat-messages").length(), 2u);

    EXPECT_EQ(call(*scope_, "chatMessageRequest", localMessage("c", "x"), 9), nullptr);
    EXPECT_THROW(call(*scope_, "chatMessageRequest", R"({"runtimeType":"voice"})", 1), RecordJsonError);
    EXPECT_EQ(call(*scope_, "chatMessageUpdateLastReadMessage", "a", 1), nullptr);
    EXPECT_EQ(chat("12")->state().lastReadMessage, "a");
    EXPECT_EQ(chat("12")->state().messageHistory.size(), 2u);

    EXPECT_EQ(call(*scope_, "chatDelete", "", 1), nullptr);
    EXPECT_EQ(store_->box("chat-messages").length(), 0u);
    EXPECT_EQ(call(*scope_, "chatMessageRequest", localMessage("d", "again"), 1), 1);

    openStore();
    const auto& reloaded = chat("12")->state();
    ASSERT_EQ(reloaded.messageHistory.size(), 1u);
    EXPECT_EQ(reloaded.messageHistory[0].messageForUI.text, "again");
    EXPECT_FALSE(reloaded.lastReadMessage);
}

// A chat as older builds stored it: its record lists its messages. It loads
// whole, later messages follow it, and it all comes back after each restart.
TEST_F(ChatFixture, AChatStoredByAnOlderBuildLoadsAndGoesOn) {
    auto& messages = store_->box("chat-messages");
    auto old = std::make_shared<ChatState>("12");
    old->lastReadMessage = "old-2";
    old->unreadMessageCount = 1;
    old->persistentMessageHistory = store::ReferenceList(messages);
    for (int i = 1; i <= 3; ++i) {
        const auto at = ChatTime(std::chrono::seconds(1714968489 + i));
        auto message = std::make_shared<ChatMessage>(ChatMessage::sipMessage(
            at,
            {.author = {.id = "12", .firstName = "Ann"},
             .createdAt = std::chrono::duration_cast<std::chrono::milliseconds>(at.time_since_epoch()).count(),
             .id = "old-" + std::to_string(i),
             .text = "old " + std::to_string(i)},
            MessageType::remote, i));
        messages.add(store::Value(message));
        old->persistentMessageHistory->add(*message);
    }
    store_->box("chats").put("12-ann@x.test", store::Value(old));
    const auto texts = [this] {
        std::vector<std::string> found;
        for (const auto& message : chat("12")->state().messageHistory) {
            found.push_back(std::to_string(message.messageSeq) + " " + message.messageForUI.text);
        }
        return found;
    };

    openStore();
    EXPECT_THAT(texts(), ElementsAre("3 old 3", "2 old 2", "1 old 1"));
    EXPECT_EQ(chat("12")->state().lastReadMessage, "old-2");
    EXPECT_EQ(chat("12")->state().unreadMessageCount, 1);
    receive("new");
    openStore();
    EXPECT_THAT(texts(), ElementsAre("4 new", "3 old 3", "2 old 2", "1 old 1"));
    receive("newer");
    openStore();
    EXPECT_THAT(texts(), ElementsAre("5 newer", "4 new", "3 old 3", "2 old 2", "1 old 1"));

    chat("12")->clearHistory();
    EXPECT_EQ(store_->box("chat-messages").length(), 0u);
    openStore();
    EXPECT_TRUE(chat("12")->state().messageHistory.empty());
}

TEST_F(ChatFixture, AnotherUsersSignInSeesNoneOfTheFirstUsersChats) {
    receive("for ann");
    test_support::awaitTask(chats()->showChat(ann()));
    recorder_->openIds.clear();
    receive("unread for ann");
    ASSERT_EQ(unreadOfAnn(), 1);

    scope_->set(authorizationDataProvider, session("bob"));
    EXPECT_EQ(unreadOfAnn(), 0);
    EXPECT_TRUE(chats()->state().chats.empty());
    EXPECT_TRUE(chat("12")->state().messageHistory.empty());
    receive("for bob");
    EXPECT_EQ(chat("12")->state().messageHistory.front().messageSeq, 1);
    EXPECT_THAT(storedUnreadIds("bob@x.test"), ElementsAre("12:1"));
    EXPECT_THAT(storedUnreadIds("ann@x.test"), ElementsAre("12:1"));

    scope_->set(authorizationDataProvider, session("ann"));
    EXPECT_EQ(chat("12")->state().messageHistory.size(), 2u);
    EXPECT_EQ(unreadOfAnn(), 1);
}

TEST_F(ChatFixture, ABodyThatIsNotUtf8KeepsWhatCanBeRead) {
    receive("caf\xc3\xa9 \xff!");
    EXPECT_EQ(chat("12")->state().messageHistory.front().messageForUI.text, "caf\xc3\xa9 \xef\xbf\xbd!");
}

TEST_F(ChatFixture, PositionsFollowSequenceNumbers) {
    for (int i = 1; i <= 5; ++i) receive("m" + std::to_string(i));
    const auto holder = chat("12");
    for (int seq = 1; seq <= 5; ++seq) {
        const auto position = holder->realPosition(seq);
        EXPECT_EQ(position, static_cast<std::size_t>(5 - seq));
        EXPECT_EQ(holder->state().messageHistory[position].messageSeq, seq);
    }
}

TEST_F(ChatFixture, AGroupSumsTheUnreadChatsOfItsDomainUsers) {
    receive("x");
    receive("y");
    Contact cy = ann();
    cy.id = 13;
    Contact addressBookAnn = ann();
    addressBookAnn.contactType = ContactType::personal;
    struct Case {
        std::vector<Contact> directory;
        std::vector<Contact> group;
        std::int64_t sum;
    } cases[] = {
        {{ann(), cy}, {ann(), cy}, 2},
        {{ann(), cy}, {cy}, 0},
        {{cy}, {ann()}, 0},              // Ann is not a domain user of the directory
        {{addressBookAnn}, {addressBookAnn}, 0},
    };
    for (const auto& c : cases) {
        scope_->set(persistentContactsProvider, sharedList(c.directory));
        ContactGroup group;
        group.contacts = c.group;
        EXPECT_EQ(scope_->read(contactGroupUnreadMessagesProvider(GroupUserIds::of(group))), c.sum) << c.group.size();
    }
}

}  // namespace
}  // namespace corvala
