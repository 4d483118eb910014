// A chat with Ann in a chat window that is the real program: it opens with
// the stored history, sends what the user types over SIP, shows what Ann
// sends while it is open, and deletes the chat in the main window's store.
#include "tests/app/shell/child_windows/main_window_of_children.h"
#include "tests/support/scoped_env.h"

namespace corvala {
namespace {

using test_support::awaitTask;
using test_support::waitUntil;
using ::testing::HasSubstr;

class ChatWindowEndToEnd : public MainWindowOfChildren {
protected:
    std::shared_ptr<ChatStateNotifier> annChat() { return scope().notifier(chatStateProvider("12")); }
    void annSendsAndItIsStored(const std::string& body) {
        const auto before = annChat()->state().messageHistory.size();
        annSends("text/plain", body);
        ASSERT_TRUE(waitUntil([&] { return annChat()->state().messageHistory.size() == before + 1; }));
    }
};

TEST_F(ChatWindowEndToEnd, TheWindowShowsTheHistorySendsReceivesAndDeletesThroughTheMainWindow) {
    annSendsAndItIsStored("before");
    test_support::Sipp annReceives(test_support::Sipp::Options("message_uas"));
    registerFarEnd(registrar, annReceives);
    const test_support::ScopedEnv input("CORVALA_TEST_INPUT_chat",
                                        "see Chat with Ann\n"
                                        "see before\n"
                                        "type chatInput  Hello from Ivan\n"
                                        "press chatInput Return\n"
                                        "see Hello from Ivan\n"
                                        "see while open\n"
                                        "click chatDeleteButton\n"
                                        "click alertOk\n"
                                        "see You have no messages from Ann\n"
                                        "gone before\n");
    awaitTask(scope().notifier(chatsProvider)->showChat(ann));
    ASSERT_EQ(host().childIds().size(), 1u);
    ASSERT_TRUE(waitForStep(WindowType::chat, "see before")) << childLog(WindowType::chat);

    ASSERT_TRUE(waitForStep(WindowType::chat, "press chatInput Return")) << childLog(WindowType::chat);
    ASSERT_TRUE(waitUntil([&] { return annChat()->state().messageHistory.size() == 2; }));
    const ChatMessage& sent = annChat()->state().messageHistory.front();
    EXPECT_EQ(sent.messageSeq, 2);
    EXPECT_EQ(sent.messageForUI.text, "Hello from Ivan");
    EXPECT_EQ(sent.messageForUI.author.id, "7");
    ASSERT_TRUE(passes(annReceives)) << annReceives.output();
    EXPECT_THAT(annReceives.messages(), HasSubstr("\r\n\r\nHello from Ivan"));

    annSendsAndItIsStored("while open");
    ASSERT_TRUE(waitForStep(WindowType::chat, "see while open")) << childLog(WindowType::chat);
    EXPECT_EQ(scope().read(contactUnreadMessagesProvider(ann)), 0);

    ASSERT_TRUE(waitForStep(WindowType::chat, "gone before")) << childLog(WindowType::chat);
    EXPECT_TRUE(annChat()->state().messageHistory.empty());
    EXPECT_EQ(mainBox("chat-messages").length(), 0u);
    // The window's count of its messages agreed with the main window's numbering.
    EXPECT_THAT(childLog(WindowType::chat), testing::Not(HasSubstr("mseq")));
    expectNoChildMapsTheSipCore();
}

}  // namespace
}  // namespace corvala
