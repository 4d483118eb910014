#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/contact_records.h"
#include "app/features/chats/screens/chat_conversation.h"
#include "platform/overlays/alert_host.h"

class QLabel;

namespace platform::state {
class Scope;
}

namespace corvala {

class ChatInput;
class ChatView;

// The root page of a chat window: the bar with call, title and delete, the
// chat view and the message input. Everything it does to the chat goes to
// window 0 through the link.
class ChatPage : public QWidget {
    Q_OBJECT
public:
    ChatPage(std::string chatId, Contact contact, const ChatState& state, platform::state::Scope& scope,
             MainWindowLink& link, QWidget* parent = nullptr);

    const std::string& chatId() const { return chatId_; }
    const Contact& contact() const { return conversation_.contact(); }
    ChatConversation& conversation() { return conversation_; }
    ChatView& view() { return *view_; }
    ChatInput& input() { return *input_; }
    QWidget& callButton() { return *callButton_; }
    QWidget& deleteButton() { return *deleteButton_; }
    QLabel& emptyText() { return *emptyText_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();
    void keepWithinLimit();
    void askToDelete();
    void scrollToUnread();

    std::string chatId_;
    platform::state::Scope& scope_;
    ChatConversation conversation_;
    ChatView* view_;
    ChatInput* input_;
    QWidget* callButton_;
    QWidget* deleteButton_;
    QLabel* emptyText_;
    std::optional<platform::overlays::AlertHandle> tooLong_;
    bool opened_ = false;
};

}  // namespace corvala
