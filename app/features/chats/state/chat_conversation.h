#pragma once

// The chat window's side of its chat: the shown list (newest first), the
// user's new messages handed to window 0, the messages window 0 pushes, read
// marks, calling the contact and deleting. It owns nothing stored; window 0
// does that. One per chat of a chat window, built on first use from the
// chat's state (chatStateProvider, which the window's start fills with what
// window 0 sent), the contact window 0 answered (chatContactProvider), the
// signed-in user and the link to window 0 (mainWindowLinkProvider). While it
// lives it serves window 0's calls to the window. GUI thread.

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/contact_records.h"
#include "app/core/window_protocol/main_window_link.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

struct ChatConversationState {
    std::vector<ChatMessage> shown;

    friend bool operator==(const ChatConversationState&, const ChatConversationState&) = default;
};

class ChatConversation : public platform::state::Notifier<ChatConversationState> {
public:
    ChatConversation(platform::state::Ref& ref, const std::string& chatId);
    ~ChatConversation() override;

    const ChatViewUser& me() const { return me_; }
    const Contact& contact() const { return contact_; }
    // The message after which the unread part starts, when there is one.
    const std::optional<std::string>& lastReadAtOpening() const { return lastReadAtOpening_; }

    // Sends the text as the user's message; a text of blanks only is ignored.
    QCoro::Task<> send(QString text);
    // The view saw the message; window 0 hears of it when it is newer than the last marked.
    void messageSeen(const ChatViewMessage& message);
    // The list reached its oldest end.
    void oldestEndReached();
    QCoro::Task<> call();
    // After window 0 has cleared the chat.
    QCoro::Task<> deleteChat();

private:
    void markRead(const std::string& id);
    void putFirst(ChatMessage message);
    void replace(ChatMessage message);

    std::string chatId_;
    ChatViewUser me_;
    Contact contact_;
    std::shared_ptr<MainWindowLink> link_;
    std::optional<std::string> lastReadAtOpening_;
    std::optional<ChatViewMessage> lastMarked_;
};

// The other party of the chat window's chat, as window 0 answered it.
inline const auto chatContactProvider = platform::state::cell(Contact::unknown(), {.name = "chatContactProvider"});

// A message replaced in place compares equal to the one it replaces, so every change notifies.
inline const auto chatConversationProvider = platform::state::notifierFamily<std::string, ChatConversation>(
    {.notify = platform::state::Notify::always, .name = "chatConversationProvider"});

}  // namespace corvala
