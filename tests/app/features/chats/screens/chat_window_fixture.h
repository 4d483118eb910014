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
#include "platform/overlays/alert_host.h"
#include "tests/support/event_loop.h"
#include "tests/support/recorded_log.h"
#include "tests/support/screen_fixture.h"

namespace corvala::test {

// Stands in for window 0: records every call and answers each on a later
// turn of the event loop with the answer set for its method (null by default).
class FakeMainWindow final : public MainWindowLink {
public:
    struct Call {
        std::string method;
        std::string arg;
    };

    ~FakeMainWindow() override { *alive_ = false; }

    QCoro::Task<nlohmann::ordered_json> invoke(std::string method, std::string arg) override {
        calls.push_back({method, arg});
        const auto answer = answers.contains(method) ? answers.at(method) : nlohmann::ordered_json();
        const auto alive = alive_;
        QTimer later;
        later.setSingleShot(true);
        later.start(0);
        co_await later;
        // A call nobody waited for may get its turn after the test that made it ended.
        if (!*alive) co_return answer;
        ++answered[method];
        co_return answer;
    }
    void setMethodHandler(platform::multiwindow::MethodHandler next) override { handler = std::move(next); }

    std::vector<std::string> callsOf(const std::string& method) const {
        std::vector<std::string> args;
        for (const auto& call : calls) {
            if (call.method == method) args.push_back(call.arg);
        }
        return args;
    }

    std::vector<Call> calls;
    // Calls answered; the caller has resumed once this counts its call.
    std::map<std::string, int> answered;
    std::map<std::string, nlohmann::ordered_json> answers;
    platform::multiwindow::MethodHandler handler;

private:
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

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

// A chat page of user 101 mounted in a window with its alert host.
struct ChatWindowFixture {
    explicit ChatWindowFixture(const ChatState& state, Contact contact = ann(), const std::string& lang = "en",
                               QSize size = QSize(400, 600))
        : screen(SignedIn::user, lang) {
        page = new ChatPage(state.id, std::move(contact), state, screen.scope(), mainWindow);
        platform::overlays::AlertHost::install(screen.mount(page, size));
        QCoreApplication::processEvents();
    }

    // Runs window 0's call of this window's handler to its end.
    nlohmann::ordered_json callFrom(int windowId, const std::string& method, const std::string& arg) {
        return testsupport::awaitTask(mainWindow.handler({method, arg, windowId}));
    }

    std::vector<std::string> shownIds() {
        std::vector<std::string> ids;
        for (const auto& message : page->conversation().shown()) ids.push_back(message.messageForUI.id);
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

    FakeMainWindow mainWindow;
    ScreenFixture screen;
    ChatPage* page = nullptr;
};

}  // namespace corvala::test
