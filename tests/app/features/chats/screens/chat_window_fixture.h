#pragma once

#include <QAbstractButton>
#include <QCoro/QCoroTimer>
#include <QLabel>
#include <QPlainTextEdit>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/features/chats/screens/chat_input.h"
#include "app/features/chats/screens/chat_page.h"
#include "app/features/chats/screens/chat_view.h"
#include "app/features/chats/state/chat_conversation.h"
#include "app/features/chats/state/chat_state_notifier.h"
#include "platform/overlays/alert_host.h"
#include "tests/support/event_loop.h"
#include "tests/support/fake_main_window.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

namespace corvala {

inline constexpr std::int64_t minuteMs = 60000;
// 2024-05-06 10:00 UTC.
inline constexpr std::int64_t baseMs = 1714989600000;

inline ChatMessage chatMessage(const std::string& id, const std::string& authorId, std::int64_t createdAt,
                               const std::string& text, std::int64_t seq) {
    ChatViewMessage view{.author = {.id = authorId, .firstName = authorId == "101" ? "Me" : "Ann Lee"},
                         .createdAt = createdAt,
                         .id = id,
                         .text = text};
    return ChatMessage::sipMessage(ChatTime(std::chrono::milliseconds(createdAt)), view,
                                   authorId == "101" ? MessageType::local : MessageType::remote, seq);
}

// A chat of `count` messages a minute apart from Ann (id 7), newest first, ids "m1" (oldest) .. "m<count>".
inline ChatState chatOf(int count, std::optional<std::string> lastRead = std::nullopt) {
    ChatState state("7");
    for (int i = count; i >= 1; --i) {
        state.messageHistory.push_back(
            chatMessage("m" + std::to_string(i), i % 3 == 0 ? "101" : "7", baseMs + i * minuteMs,
                        "message " + std::to_string(i), i));
    }
    state.lastReadMessage = std::move(lastRead);
    return state;
}

inline Contact ann() {
    Contact contact;
    contact.id = 7;
    contact.displayName = "Ann Lee";
    contact.name = "ann";
    return contact;
}

// What a chat window's start gives its scope: the link to window 0 and the
// chat's state as window 0 sent it.
inline std::vector<platform::state::Override> chatWindowOverrides(const ChatState& state, MainWindowLink& mainWindow) {
    return {mainWindowLinkProvider.overrideWithValue(std::shared_ptr<MainWindowLink>(&mainWindow, [](MainWindowLink*) {})),
            chatStateProvider(state.id).overrideWith(
                [state](platform::state::Ref& ref) { return std::make_shared<ChatStateNotifier>(ref, state); })};
}

// A chat page of user 101 mounted in a window with its alert host.
struct ChatWindowFixture {
    explicit ChatWindowFixture(const ChatState& state, Contact contact = ann(), const std::string& lang = "en",
                               QSize size = test_support::childWindowSize(WindowType::chat))
        : screen(test_support::SignedIn::user, lang, chatWindowOverrides(state, mainWindow)) {
        screen.scope().set(chatContactProvider, std::move(contact));
        page = new ChatPage(state.id, screen.scope());
        platform::overlays::AlertHost::install(screen.mount(page, size));
        QCoreApplication::processEvents();
    }

    // Runs window 0's call of this window's handler to its end.
    nlohmann::ordered_json callFrom(int windowId, const std::string& method, const std::string& arg) {
        return test_support::awaitTask(mainWindow.handler({method, arg, windowId}));
    }

    std::vector<std::string> shownIds() {
        std::vector<std::string> ids;
        for (const auto& message : page->conversation().state().shown) ids.push_back(message.messageForUI.id);
        return ids;
    }

    std::vector<platform::overlays::AlertHandle> alerts() {
        return platform::overlays::AlertHost::of(page)->openAlerts();
    }

    // The labels of the open alerts, one a line (titles come wrapped in their line style).
    QString alertText() {
        QStringList texts;
        for (const auto& alert : alerts()) {
            for (const auto* label : alert.card()->findChildren<QLabel*>()) texts << label->text();
        }
        return texts.join(u'\n');
    }

    test_support::FakeMainWindow mainWindow;
    test_support::ScreenFixture screen;
    ChatPage* page = nullptr;
};

}  // namespace corvala
