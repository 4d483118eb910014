#pragma once

// One chat of the main window: its history, stored in the boxes "chats" and
// "chat-messages" of the signed-in user (ChatArchive), its window and its
// unread count. A message costs the same however long the chat is: its
// numbering, one stored frame and a state that shares the earlier history.
// A holder belongs to the signed-in user: another user's sign-in builds it
// afresh from that user's keys.

#include <QCoroTask>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/contact_records.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

class ChatArchive;
struct ChatEnvironment;

class ChatStateNotifier : public platform::state::Notifier<ChatState> {
public:
    ChatStateNotifier(platform::state::Ref& ref, const std::string& chatId);
    // Holds the given state instead of loading one (a chat window's, received from the main window).
    ChatStateNotifier(platform::state::Ref& ref, ChatState preloaded);

    // Numbers the message (history length + 1), puts it in front of the
    // history and stores a SIP message; all in one step, so that positions
    // (length - seq) stay valid while messages interleave.
    std::int64_t storeMessageInHistory(const ChatMessage& message);
    // Stored, then forwarded to the open chat window or counted unread.
    QCoro::Task<std::int64_t> newRemoteMessage(ChatMessage message);
    // Stored, then sent to every target.
    std::int64_t newLocalMessage(const ChatMessage& message);

    std::size_t realPosition(std::int64_t seq) const;
    bool isWindowActive() const;
    void setLastReadMessage(std::string messageId);
    // Deletes the stored messages and empties the history; the count goes to 0.
    void clearHistory();
    void unreadMessagesControl(std::int64_t delta);
    void resetAllUnreadMessages() { unreadMessagesControl(-state().unreadMessageCount); }
    // Opens the chat's window for the contact, or brings the open one up.
    // While the window starts, a second call only adds the contact's name to
    // the targets. Throws std::invalid_argument for a contact without a SIP
    // user name.
    QCoro::Task<> showChatWindow(Contact contact);

    const std::vector<std::string>& targets() const { return targets_; }

private:
    void saveState();
    void sendMessage(std::int64_t seq);
    QCoro::Task<bool> sendMessageToWindow(std::int64_t seq);
    void addContactTarget(const Contact& contact);

    std::shared_ptr<const ChatEnvironment> environment_;
    std::shared_ptr<ChatArchive> archive_;
    // The chat's key in the store: chat id + "-" + user identifier.
    std::string chatKey_;
    std::vector<std::string> targets_;
    // From the window's open until it is presented or failed: its id is not
    // known before, so isWindowActive cannot tell.
    bool windowStarting_ = false;
};

inline const auto chatStateProvider = platform::state::notifierFamily<std::string, ChatStateNotifier>(
    {.notify = platform::state::Notify::always, .name = "chatStateProvider"});

// name@domain for each name, with the signed-in user's domain; a name that no
// SIP user has (utils::userAddress) is left out with a log line.
std::vector<std::string> convertIdsToFullUsernames(platform::state::Ref& ref, const std::vector<std::string>& names);

}  // namespace corvala
