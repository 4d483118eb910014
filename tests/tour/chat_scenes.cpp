/*
 * Shows the chat page with one contact, Ann, over a full history, an empty one, or with an
 * overlong text in its input. The history reaches the page through provider overrides made before
 * the scene, while the contact is written into the scope just before the page is created. The id 7
 * ties these together: it is the contact's id, the chat state's key and the page's argument, and
 * the three must agree.
 */
#include <QDateTime>
#include <QPlainTextEdit>
#include <QTimer>

#include "app/features/chats/screens/chat_input.h"
#include "app/features/chats/screens/chat_page.h"
#include "app/features/chats/state/chat_conversation.h"
#include "platform/overlays/alert_host.h"
#include "scene_parts.h"
#include "scenes.h"
#include "tests/app/features/chats/screens/chat_window_fixture.h"

namespace tour {

using namespace corvala;

namespace {

Contact annContact() {
    Contact contact;
    contact.id = 7;
    contact.displayName = "Ann";
    contact.name = "ann";
    return contact;
}

// Yesterday afternoon and this morning, both sides, with an emoji-only reply and a link.
ChatState longChat() {
    // Times are counted from the current date, so the chat spans yesterday and today whenever the
    // scene runs. Yesterday's part starts at 9:30 plus six hours, that is 15:30.
    const QDateTime morning(QDate::currentDate(), QTime(9, 30));
    const QDateTime yesterday = morning.addDays(-1).addSecs(6 * 3600);
    struct Line {
        QDateTime at;
        bool mine;
        const char* text;
    };
    const std::vector<Line> lines = {
        {yesterday, false, "Hi! Are the new prices out yet?"},
        {yesterday.addSecs(20), false, "The customer from Kazan asks again."},
        {yesterday.addSecs(140), true, "Not yet, tomorrow morning."},
        {morning, true, "Here they are: https://example.test/prices/2024"},
        {morning.addSecs(30), true, "Page 3 has the discounts."},
        {morning.addSecs(300), false, "Thanks, sending them now."},
        {morning.addSecs(320), false, "👍"},
        {morning.addSecs(400), false, "Could you call me after lunch? There is one more question about the delivery terms."},
    };
    ChatState state("7");
    std::int64_t seq = 0;
    for (const auto& line : lines) {
        ChatViewMessage view{.author = {.id = line.mine ? "101" : "7", .firstName = line.mine ? "Me" : "Ann"},
                             .createdAt = line.at.toMSecsSinceEpoch(),
                             .id = "m" + std::to_string(++seq),
                             .text = line.text};
        // The lines are listed oldest first and each is pushed to the front, so the history ends
        // up newest first, with m8 at its head.
        state.messageHistory.push_front(
            ChatMessage::sipMessage(ChatTime(std::chrono::milliseconds(*view.createdAt)), view,
                                    line.mine ? MessageType::local : MessageType::remote, seq));
    }
    // m3 is the last of yesterday's messages, which leaves m4 to m8, all of today's, after the
    // read mark.
    state.lastReadMessage = "m3";
    return state;
}

// The contact is set first, so the page finds it while it is being built.
QWidget* chatPage(ScreenFixture& fixture) {
    fixture.scope().set(chatContactProvider, annContact());
    return new ChatPage("7", fixture.scope());
}

}  // namespace

std::vector<platform::state::Override> longChatWindow() {
    return chatWindowOverrides(longChat(), silentMainWindow());
}

std::vector<platform::state::Override> emptyChatWindow() {
    return chatWindowOverrides(ChatState("7"), silentMainWindow());
}

QWidget* chatWindow(ScreenFixture& fixture) { return chatPage(fixture); }

QWidget* chatMessageTooLong(ScreenFixture& fixture) {
    // The cast holds because chatPage() creates nothing but a ChatPage.
    auto* page = static_cast<ChatPage*>(chatPage(fixture));
    QTimer::singleShot(0, page, [page] {
        // The host goes in before the text, so it is already there when the field reacts to 1001
        // characters. Both wait for the event loop, when the page has its final window.
        platform::overlays::AlertHost::install(*page->window());
        page->input().field().setPlainText(QString(1001, u'a'));
    });
    return page;
}

}  // namespace tour
