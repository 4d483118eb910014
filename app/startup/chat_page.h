#pragma once

#include <QWidget>
#include <string>

#include "app/models/contact_records.h"

namespace corvala {

// The root page of a chat window. It shows whom the chat is with until the
// chat view itself arrives with messaging.
class ChatPage : public QWidget {
    Q_OBJECT
public:
    ChatPage(std::string chatId, Contact contact, QWidget* parent = nullptr);

    const std::string& chatId() const { return chatId_; }
    const Contact& contact() const { return contact_; }

private:
    std::string chatId_;
    Contact contact_;
};

}  // namespace corvala
