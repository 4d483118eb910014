#pragma once

// The chats' environment in the main window: its boxes "chats" and
// "chat-messages", chat windows as child processes of its window host, and
// MESSAGEs from the SIP controller's account; unread chats reach the
// window's desktop notification centre.

#include <functional>

#include "app/features/chats/state/chat_environment.h"

namespace platform::multiwindow {
class WindowHost;
}

namespace corvala {

class AppInstance;

// Starts a chat window with its argument and completes with its id.
using StartChatWindow = std::function<QCoro::Task<int>(std::string argJson)>;

// Chat windows among the host's children; start makes a new one.
std::shared_ptr<ChatWindows> hostChatWindows(platform::multiwindow::WindowHost& host, StartChatWindow start);
// MESSAGEs from the account of sipControllerProvider.
std::shared_ptr<ChatSender> accountChatSender(platform::state::Ref& ref);

std::shared_ptr<const ChatEnvironment> mainWindowChatEnvironment(platform::state::Ref& ref, AppInstance& instance);

}  // namespace corvala
