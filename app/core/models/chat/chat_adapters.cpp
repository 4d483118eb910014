/*
 * Turns chat records into numbered fields of the store's binary form and back. Each readRecord and
 * its writeRecord agree on the field numbers and value kinds, so the two must change together, and
 * a number already used in stored data cannot take a new meaning. A message's direction is nested
 * in the message as a record of its own and is the one form written without field numbers.
 */
#include "app/core/models/chat/chat_adapters.h"

#include "app/core/box_store/binary_reader.h"
#include "app/core/box_store/binary_writer.h"
#include "app/core/box_store/record_fields.h"

namespace corvala {

namespace {

using namespace std::chrono;

// An empty text becomes a null value, so its field is still written; readRecord tests for that
// null.
store::Value optionalText(const std::optional<std::string>& text) {
    return text ? store::Value(*text) : store::Value();
}

}  // namespace

std::shared_ptr<ChatState> ChatStateAdapter::readRecord(store::BinaryReader& reader) const {
    const auto fields = store::RecordFields::read(reader, "ChatState");
    auto state = std::make_shared<ChatState>(fields.required(0).asText());
    // A field that is absent and one stored as null end the same way: the optional stays empty.
    const auto lastRead = fields.optional(1, {});
    if (!lastRead.isNull()) state->lastReadMessage = lastRead.asText();
    state->unreadMessageCount = fields.optional(2, 0).asInt();
    const auto history = fields.optional(3, {});
    if (!history.isNull()) state->persistentMessageHistory = history.as<store::ReferenceList>();
    return state;
}

void ChatStateAdapter::writeRecord(store::BinaryWriter& writer, const ChatState& state) const {
    store::RecordFields::write(
        writer, {{0, state.id},
                 {1, optionalText(state.lastReadMessage)},
                 {2, state.unreadMessageCount},
                 {3, state.persistentMessageHistory ? store::Value(*state.persistentMessageHistory) : store::Value()}});
}

std::shared_ptr<ChatMessage> SipMessageAdapter::readRecord(store::BinaryReader& reader) const {
    const auto fields = store::RecordFields::read(reader, "SipMessage");
    // A null direction record counts as local.
    const auto type = fields.required(0).asRecord<StoredMessageType>();
    const auto& created = fields.required(1).as<store::DateTime>();
    auto message = std::make_shared<ChatMessage>(
        ChatMessage::Kind::sipMessage, type ? type->value : MessageType::local,
        ChatTime(milliseconds(created.millisecondsSinceEpoch)),
        ChatViewMessage::fromJsonText(fields.required(2).asText()),
        fields.required(3).asInt());
    if (const auto chat = fields.optional(4, {}); !chat.isNull()) message->chatKey = chat.asText();
    return message;
}

void SipMessageAdapter::writeRecord(store::BinaryWriter& writer, const ChatMessage& message) const {
    // floor rounds towards the past on both sides of the epoch: 1500.7 ms is stored as 1500 and
    // -1.5 ms as -2, where a plain cast would give -1.
    const store::DateTime created{
        .millisecondsSinceEpoch = floor<milliseconds>(message.created).time_since_epoch().count(), .isUtc = false};
    // The message kind is not among the fields; readRecord sets sipMessage for whatever it reads.
    std::vector<store::RecordFields::Field> fields{{0, std::make_shared<StoredMessageType>(message.messageType)},
                                                  {1, created},
                                                  {2, message.messageForUI.toJsonText()},
                                                  {3, message.messageSeq}};
    // Without a chat key the field is left out altogether instead of being written as null, so
    // such a message has four fields.
    if (message.chatKey) fields.push_back({4, *message.chatKey});
    store::RecordFields::write(writer, fields);
}

std::shared_ptr<StoredMessageType> MessageTypeAdapter::readRecord(store::BinaryReader& reader) const {
    return std::make_shared<StoredMessageType>(reader.readByte() == 2 ? MessageType::remote : MessageType::local);
}

void MessageTypeAdapter::writeRecord(store::BinaryWriter& writer, const StoredMessageType& type) const {
    writer.writeByte(type.value == MessageType::remote ? 2 : 1);
}

std::shared_ptr<UnreadChat> UnreadChatAdapter::readRecord(store::BinaryReader& reader) const {
    const auto fields = store::RecordFields::read(reader, "UnreadChat");
    // Both fields are required here, whereas ChatStateAdapter lets a missing count read as 0.
    return std::make_shared<UnreadChat>(fields.required(0).asText(), fields.required(1).asInt());
}

void UnreadChatAdapter::writeRecord(store::BinaryWriter& writer, const UnreadChat& chat) const {
    store::RecordFields::write(writer, {{0, chat.id}, {1, chat.unreadMessageCount}});
}

}  // namespace corvala
