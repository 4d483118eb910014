#pragma once

#include <QObject>
#include <QString>
#include <QtGlobal>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/contact_records.h"
#include "app/features/chats/screens/main_window_link.h"

namespace corvala {

// The chat window's side of one chat: the shown list (newest first), the
// user's new messages handed to window 0, the messages window 0 pushes,
// read marks and deleting. It owns nothing stored; window 0 does that.
class ChatConversation : public QObject {
    Q_OBJECT
public:
    ChatConversation(const ChatState& state, ChatViewUser me, Contact contact, MainWindowLink& link,
                     QObject* parent = nullptr);
    ~ChatConversation() override;

    const std::vector<ChatMessage>& shown() const { return shown_; }
    const ChatViewUser& me() const { return me_; }
    const Contact& contact() const { return contact_; }
    // The message after which the unread part starts, when there is one.
    const std::optional<std::string>& lastReadAtOpening() const { return lastReadAtOpening_; }

    // Sends the text as the user's message; a text of blanks only is ignored.
    QCoro::Task<> send(const QString& text);
    // The view saw the message; window 0 hears of it when it is newer than the last marked.
    void messageSeen(const ChatViewMessage& message);
    // The list reached its oldest end.
    void oldestEndReached();
    QCoro::Task<> call();
    // After window 0 has cleared the chat.
    QCoro::Task<> deleteChat();

    // Window 0's calls; calls from other windows change nothing.
    QCoro::Task<nlohmann::ordered_json> handleMethodCall(platform::multiwindow::MethodCall call);

signals:
    // The shown list changed.
    void shownChanged();

private:
    void markRead(const std::string& id);

    std::string chatId_;
    std::vector<ChatMessage> shown_;
    ChatViewUser me_;
    Contact contact_;
    MainWindowLink& link_;
    std::optional<std::string> lastReadAtOpening_;
    std::optional<ChatViewMessage> lastMarked_;
};

}  // namespace corvala
