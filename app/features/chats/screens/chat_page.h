#pragma once

#include <QWidget>

#include <optional>
#include <string>

#include "app/features/chats/state/chat_conversation.h"
#include "platform/overlays/alert_host.h"

class QLabel;

namespace platform::state {
class Scope;
}

namespace corvala {

class ChatInput;
class ChatView;

// The root page of a chat window: the bar with call, title, delete and close
// (which closes the window as its title bar's button would), the
// chat view and the message input. It shows the chat's conversation
// (chatConversationProvider), which does everything to the chat through
// window 0.
class ChatPage : public QWidget {
    Q_OBJECT
public:
    ChatPage(std::string chatId, platform::state::Scope& scope, QWidget* parent = nullptr);

    const std::string& chatId() const { return chatId_; }
    const Contact& contact() const { return conversation().contact(); }
    ChatConversation& conversation() const;
    ChatView& view() { return *view_; }
    ChatInput& input() { return *input_; }
    QWidget& callButton() { return *callButton_; }
    QWidget& deleteButton() { return *deleteButton_; }
    QWidget& closeButton() { return *closeButton_; }
    QLabel& emptyText() { return *emptyText_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh(const ChatConversationState& state);
    void keepWithinLimit();
    void askToDelete();
    void scrollToUnread();

    std::string chatId_;
    platform::state::Scope& scope_;
    ChatView* view_;
    ChatInput* input_;
    QWidget* callButton_;
    QWidget* deleteButton_;
    QWidget* closeButton_;
    QLabel* emptyText_;
    std::optional<platform::overlays::AlertHandle> tooLong_;
    bool opened_ = false;
};

}  // namespace corvala
