#include "app/features/chats/state/chat_archive.h"

#include <algorithm>

#include "app/core/box_store/record_box.h"

namespace corvala {

std::optional<ChatArchive::StoredChat> ChatArchive::load(const std::string& chatKey) {
    if (!chats_ || !chatMessages_) return std::nullopt;
    const auto record = store::RecordBox<ChatState>(*chats_).get(chatKey);
    if (!record) return std::nullopt;
    if (record->persistentMessageHistory && !record->persistentMessageHistory->keys().empty()) {
        takeOverList(chatKey, *record);
    }
    return StoredChat{.lastReadMessage = record->lastReadMessage,
                      .unreadMessageCount = record->unreadMessageCount,
                      .messages = messagesOf(chatKey)};
}

void ChatArchive::save(const std::string& chatKey, const ChatState& state) {
    if (chats_ && chatMessages_) writeRecord(chatKey, state);
}

std::shared_ptr<const ChatMessage> ChatArchive::add(const std::string& chatKey, const ChatMessage& message) {
    auto stored = std::make_shared<ChatMessage>(message);
    if (!chats_ || !chatMessages_) return stored;
    stored->chatKey = chatKey;
    chatMessages_->add(store::Value(stored));
    if (byChat_) (*byChat_)[chatKey].push_back(stored);
    return stored;
}

void ChatArchive::removeMessagesOf(const std::string& chatKey) {
    if (!chats_ || !chatMessages_) return;
    Messages& messages = messagesOf(chatKey);
    std::vector<store::Key> keys;
    keys.reserve(messages.size());
    for (const auto& message : messages) {
        if (message->key()) keys.push_back(*message->key());
    }
    chatMessages_->removeAll(keys);
    messages.clear();
}

ChatArchive::Messages& ChatArchive::messagesOf(const std::string& chatKey) {
    if (!byChat_) {
        byChat_.emplace();
        // Values come in key order, which is the order they were stored in.
        for (const auto& value : chatMessages_->values()) {
            const auto* record = std::get_if<store::RecordPtr>(&value.data());
            auto message = record ? std::dynamic_pointer_cast<const ChatMessage>(*record) : nullptr;
            if (message && message->chatKey) (*byChat_)[*message->chatKey].push_back(std::move(message));
        }
    }
    return (*byChat_)[chatKey];
}

// The listed messages are stored again, naming the chat, in one write; the
// list goes only once that write is done, so an interrupted takeover is
// taken up again at the next load.
void ChatArchive::takeOverList(const std::string& chatKey, const ChatState& record) {
    Messages& messages = messagesOf(chatKey);
    std::vector<std::pair<store::Key, store::Value>> renamed;
    std::vector<std::shared_ptr<const ChatMessage>> taken;
    for (const auto& key : record.persistentMessageHistory->keys()) {
        const auto listed = chatMessages_->get(key).asRecord<ChatMessage>();
        // One that names a chat is already found by that name.
        if (!listed || listed->chatKey) continue;
        auto named = std::make_shared<ChatMessage>(*listed);
        named->chatKey = chatKey;
        taken.push_back(named);
        renamed.emplace_back(key, store::Value(std::move(named)));
    }
    chatMessages_->putAll(std::move(renamed));
    messages.insert(messages.end(), taken.begin(), taken.end());
    std::ranges::sort(messages, {}, [](const auto& message) { return *message->key(); });
    writeRecord(chatKey, record);
}

// The reference list stays, empty, in the record's form; the messages name the chat instead.
void ChatArchive::writeRecord(const std::string& chatKey, const ChatState& state) {
    auto stored = std::make_shared<ChatState>(state.id);
    stored->lastReadMessage = state.lastReadMessage;
    stored->unreadMessageCount = state.unreadMessageCount;
    stored->persistentMessageHistory = store::ReferenceList(*chatMessages_);
    chats_->put(chatKey, store::Value(stored));
}

}  // namespace corvala
