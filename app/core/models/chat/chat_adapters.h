#pragma once

#include <memory>

#include "app/core/box_store/type_adapter.h"
#include "app/core/models/chat/chat_records.h"

// The stored forms of the chat records. Only the main window stores them.

namespace corvala {

// The direction alone, as a record of its own: a value of the store holds
// records, not bare enumerations.
class StoredMessageType : public store::Record {
public:
    explicit StoredMessageType(MessageType value) : value(value) {}
    MessageType value;
};

// Type 4. The history in memory and the window are not stored; the reference
// list names the messages in "chat-messages".
class ChatStateAdapter : public store::RecordAdapter<ChatState> {
public:
    static constexpr int typeNumber = 4;
    int typeId() const override { return typeNumber; }

protected:
    std::shared_ptr<ChatState> readRecord(store::BinaryReader& reader) const override;
    void writeRecord(store::BinaryWriter& writer, const ChatState& state) const override;
};

// Type 5: a SIP message; its chat view message is kept as compact JSON text
// and its time to the millisecond. A message that names its chat carries the
// chat's key as a fifth field (4), which older readers skip.
class SipMessageAdapter : public store::RecordAdapter<ChatMessage> {
public:
    static constexpr int typeNumber = 5;
    int typeId() const override { return typeNumber; }

protected:
    std::shared_ptr<ChatMessage> readRecord(store::BinaryReader& reader) const override;
    void writeRecord(store::BinaryWriter& writer, const ChatMessage& message) const override;
};

// Type 6: one byte without a field count, 2 for remote; any other byte reads as local.
class MessageTypeAdapter : public store::RecordAdapter<StoredMessageType> {
public:
    static constexpr int typeNumber = 6;
    int typeId() const override { return typeNumber; }

protected:
    std::shared_ptr<StoredMessageType> readRecord(store::BinaryReader& reader) const override;
    void writeRecord(store::BinaryWriter& writer, const StoredMessageType& type) const override;
};

// Type 7.
class UnreadChatAdapter : public store::RecordAdapter<UnreadChat> {
public:
    static constexpr int typeNumber = 7;
    int typeId() const override { return typeNumber; }

protected:
    std::shared_ptr<UnreadChat> readRecord(store::BinaryReader& reader) const override;
    void writeRecord(store::BinaryWriter& writer, const UnreadChat& chat) const override;
};

}  // namespace corvala
