#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/core/box_store/reference_list.h"
#include "app/core/box_store/stored_record.h"
#include "platform/core/shared_deque.h"

// The records of text chats with domain users, in memory, as JSON (between
// windows) and as stored records of the boxes "chats" and "chat-messages"
// (their adapters are in chat_adapters.h).
//
// toJsonText() is toJson().dump() and fromJsonText(text) is
// fromJson(parse(text)), errors included, without building nlohmann's tree
// for the form the program writes (a chat window receives its whole history).

namespace corvala {

// A local date-time kept as the instant it names, to the microsecond.
using ChatTime = std::chrono::sys_time<std::chrono::microseconds>;

// "2024-05-06T07:08:09.123" in local time, with three more digits when the
// microseconds are not zero; no zone suffix.
std::string chatTimeText(ChatTime time);
// Reads chatTimeText's form with 0 to 6 fractional digits; a zone suffix
// ("Z", "+03:00", "+0300") names the instant in that zone. Empty for
// anything else.
std::optional<ChatTime> parseChatTime(const std::string& text);

enum class MessageType { local, remote };
std::string messageTypeText(MessageType type);  // "MessageType.local"

// The author of a chat view message: id and first name are all the program fills.
struct ChatViewUser {
    std::string id;
    std::optional<std::string> firstName{};

    static ChatViewUser fromJson(const nlohmann::ordered_json& json);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const ChatViewUser&, const ChatViewUser&) = default;
};

// What the chat view shows of one message. The program writes only the text
// kind; a message of another kind (a window of another build may send one)
// keeps its JSON object as read and writes it back unchanged.
struct ChatViewMessage {
    ChatViewUser author;
    std::optional<std::int64_t> createdAt{};  // milliseconds since the epoch
    std::string id;
    std::optional<bool> showStatus{};
    std::optional<std::string> status{};
    std::string type = "text";
    std::string text{};
    // The object as read, for kinds other than text.
    std::optional<nlohmann::ordered_json> otherKind{};

    bool isText() const { return !otherKind; }

    static ChatViewMessage fromJson(const nlohmann::ordered_json& json);
    static ChatViewMessage fromJsonText(std::string_view text);
    nlohmann::ordered_json toJson() const;
    std::string toJsonText() const;
    friend bool operator==(const ChatViewMessage&, const ChatViewMessage&) = default;
};

// One message of a chat. Both kinds share every field; only SIP messages
// are stored (box "chat-messages") and sent.
class ChatMessage : public store::StoredRecord {
public:
    enum class Kind { sipMessage, matrixMessage };

    ChatMessage(Kind kind, MessageType messageType, ChatTime created, ChatViewMessage messageForUI,
                std::int64_t messageSeq);
    static ChatMessage sipMessage(ChatTime created, ChatViewMessage messageForUI, MessageType messageType,
                                  std::int64_t messageSeq = 0);

    Kind kind;
    MessageType messageType;
    ChatTime created;
    ChatViewMessage messageForUI;
    // Position in the chat counted from 1 for the oldest; 0 until numbered.
    std::int64_t messageSeq;
    // The key in "chats" of the chat whose stored message this is; only in
    // the stored form, and none in stores of older builds, whose chats list
    // their messages instead.
    std::optional<std::string> chatKey{};

    ChatMessage withSeq(std::int64_t seq) const;
    // 1 when this message is later than other, -1 when earlier, 0 for the
    // same instant; messageForUI.createdAt counts when present, else created.
    int compareTo(const ChatMessage& other) const;

    static ChatMessage fromJson(const nlohmann::ordered_json& json);
    static ChatMessage fromJsonText(std::string_view text);
    nlohmann::ordered_json toJson() const;
    std::string toJsonText() const;
    std::string toString() const;

    friend bool operator==(const ChatMessage& a, const ChatMessage& b) {
        return a.kind == b.kind && a.messageForUI.id == b.messageForUI.id;
    }
};

// A chat's messages, newest first. Copies share the messages, so a chat's
// state can take a new message in front without copying its history.
using ChatHistory = platform::SharedDeque<ChatMessage>;

// One chat with one contact; its id is the contact id in decimal.
class ChatState : public store::StoredRecord {
public:
    explicit ChatState(std::string id);

    std::string id;
    std::optional<std::string> lastReadMessage;
    std::int64_t unreadMessageCount = 0;
    ChatHistory messageHistory;
    // The stored messages, oldest first, as chats of older builds list them
    // in their record; the main window's chats find their messages by the
    // chat's key instead, and store this list empty.
    std::optional<store::ReferenceList> persistentMessageHistory;
    // The id of the chat's window once the main window opened one; never
    // stored and never in JSON.
    std::optional<int> windowController;

    static ChatState fromJson(const nlohmann::ordered_json& json);
    static ChatState fromJsonText(std::string_view text);
    nlohmann::ordered_json toJson() const;
    std::string toJsonText() const;

    friend bool operator==(const ChatState& a, const ChatState& b) { return a.id == b.id; }
};

// The unread count of one chat.
class UnreadChat : public store::Record {
public:
    UnreadChat(std::string id, std::int64_t unreadMessageCount)
        : id(std::move(id)), unreadMessageCount(unreadMessageCount) {}
    UnreadChat(const UnreadChat&) = default;
    UnreadChat& operator=(const UnreadChat&) = default;

    std::string id;
    std::int64_t unreadMessageCount;

    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const UnreadChat& a, const UnreadChat& b) {
        return a.id == b.id && a.unreadMessageCount == b.unreadMessageCount;
    }
};

// The chats of the main window: the unread counts above 0 (one per chat)
// and the chats registered since the window started, both in insertion order.
struct ChatStorageState {
    std::vector<UnreadChat> unreadChats;
    std::vector<std::string> chats;

    std::int64_t unreadMessagesCount() const;
    nlohmann::ordered_json toJson() const;
    std::string toString() const;
    friend bool operator==(const ChatStorageState&, const ChatStorageState&) = default;
};

}  // namespace corvala

template <>
struct std::hash<corvala::ChatMessage> {
    std::size_t operator()(const corvala::ChatMessage& m) const noexcept {
        return std::hash<std::string>{}(m.messageForUI.id) ^ static_cast<std::size_t>(m.kind);
    }
};
template <>
struct std::hash<corvala::ChatState> {
    std::size_t operator()(const corvala::ChatState& s) const noexcept { return std::hash<std::string>{}(s.id); }
};
