#pragma once

// What the chats stand on outside the state graph: the main window's two chat
// boxes, its chat windows, the SIP account that sends messages and the
// unread-chat notification. The main window's scope gives the real ones
// (chatEnvironmentProvider); by default there is no store, no window and
// nothing is sent, so a window without them holds empty chats.

#include <QCoroTask>
#include <QString>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/multiwindow/wire.h"
#include "platform/state/declare.h"

namespace store {
class Box;
}

namespace corvala {

// The chat windows of the main window, as the multi-window facility offers them.
class ChatWindows {
public:
    virtual ~ChatWindows() = default;

    // Starts a child window with its argument's JSON text (a chat's state);
    // completes with its id.
    virtual QCoro::Task<int> open(std::string argJson) = 0;
    // Frame at 0,0 with the chat size, centred, titled and shown.
    virtual QCoro::Task<> present(int windowId, platform::multiwindow::WindowFrame frame, QString title) = 0;
    // Shows and focuses a window that is already open.
    virtual QCoro::Task<> bringUp(int windowId) = 0;
    virtual std::vector<int> openWindowIds() const = 0;
    virtual QCoro::Task<nlohmann::ordered_json> invoke(int windowId, std::string method, std::string arg) = 0;
};

// The signed-in SIP account's MESSAGE: fire and forget, no delivery report.
class ChatSender {
public:
    virtual ~ChatSender() = default;
    // address: "user@domain", no scheme.
    virtual void sendMessage(const std::string& address, const std::string& contentType,
                             const std::string& content) = 0;
};

// The desktop notification of a chat with unread messages.
class UnreadChatNotification {
public:
    virtual ~UnreadChatNotification() = default;
    virtual void showUnreadMessagesForChat(const std::string& chatId, std::int64_t count) = 0;
};

struct ChatEnvironment {
    store::Box* chats = nullptr;
    store::Box* chatMessages = nullptr;
    std::shared_ptr<ChatWindows> windows{};
    std::shared_ptr<ChatSender> sender{};
    std::shared_ptr<UnreadChatNotification> notification{};
    // The chat window's frame at 0,0, sized for the main window's screen.
    std::function<platform::multiwindow::WindowFrame()> chatWindowFrame = [] {
        return platform::multiwindow::WindowFrame{};
    };
};

inline const auto chatEnvironmentProvider = platform::state::derived(
    [](platform::state::Ref&) { return std::make_shared<const ChatEnvironment>(); },
    {.name = "chatEnvironmentProvider"});

}  // namespace corvala
