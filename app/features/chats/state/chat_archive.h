#pragma once

// The main window's stored chats: the chat records of box "chats" and the
// messages of box "chat-messages". A message names its chat when it is
// stored (the chat's key), so storing one appends one frame and never
// rewrites the chat's record, whatever the chat's length. Chats that older
// builds stored list their messages in their record instead; the first load
// of such a chat makes its messages name it and empties the list, once, so
// that its record stays small too. A chat's messages are found through an
// index of "chat-messages", made by one walk over the box at the first load.
// GUI thread.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/core/models/chat/chat_records.h"
#include "app/features/chats/state/chat_environment.h"
#include "platform/state/declare.h"

namespace store {
class Box;
}

namespace corvala {

class ChatArchive {
public:
    struct StoredChat {
        std::optional<std::string> lastReadMessage;
        std::int64_t unreadMessageCount = 0;
        // Oldest first, in the order they were stored.
        std::vector<std::shared_ptr<const ChatMessage>> messages;
    };

    // Without the boxes nothing is stored and no chat is found.
    ChatArchive(store::Box* chats, store::Box* chatMessages) : chats_(chats), chatMessages_(chatMessages) {}

    // The chat stored under chatKey (chat id + "-" + user identifier); none
    // for a chat never stored.
    std::optional<StoredChat> load(const std::string& chatKey);
    // Writes the chat's record: id, last read message and unread count.
    void save(const std::string& chatKey, const ChatState& state);
    // Stores a SIP message of the chat; the stored message.
    std::shared_ptr<const ChatMessage> add(const std::string& chatKey, const ChatMessage& message);
    // Deletes every stored message of the chat.
    void removeMessagesOf(const std::string& chatKey);

private:
    using Messages = std::vector<std::shared_ptr<const ChatMessage>>;

    Messages& messagesOf(const std::string& chatKey);
    void takeOverList(const std::string& chatKey, const ChatState& record);
    void writeRecord(const std::string& chatKey, const ChatState& state);

    store::Box* chats_;
    store::Box* chatMessages_;
    // Built at the first look-up; none before.
    std::optional<std::unordered_map<std::string, Messages>> byChat_;
};

inline const auto chatArchiveProvider = platform::state::derived(
    [](platform::state::Ref& ref) {
        const auto& environment = *ref.watch(chatEnvironmentProvider);
        return std::make_shared<ChatArchive>(environment.chats, environment.chatMessages);
    },
    {.name = "chatArchiveProvider"});

}  // namespace corvala
