// Reads the chat records' JSON text through nlohmann's SAX interface straight
// into the records, without the tree in between. It follows the form the
// program writes; on anything else (an unknown or repeated key, a value of
// another JSON type, a view message of another kind, a missing key, text that
// is not JSON) it gives up, and the text is read again by the tree readers,
// which own the rules and the documented errors for every other form.
#include <array>
#include <utility>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/record_forms.h"

namespace corvala {

namespace {

// The objects a reader can be inside. They nest as state, message, view, author, and reading may
// start at any of the first three.
enum class ChatJsonObject { state, message, view, author };

// The keys of each object; a key's bit in ChatJsonLevel::seen is its index.
constexpr std::array<std::string_view, 4> chatStateKeys = {"id", "lastReadMessage", "unreadMessageCount",
                                                           "messageHistory"};
constexpr std::array<std::string_view, 5> chatMessageKeys = {"messageType", "created", "messageForUI", "messageSeq",
                                                             "runtimeType"};
constexpr std::array<std::string_view, 7> chatViewKeys = {"author", "createdAt", "id",  "showStatus",
                                                          "status", "type",      "text"};
constexpr std::array<std::string_view, 2> chatAuthorKeys = {"firstName", "id"};

// These are positions in the key arrays above, so each enumeration must keep the order of its
// array: messageSeqKey is 3 because "messageSeq" is at index 3. A key added to one and not the
// other would send values to the wrong field.
enum StateKey { stateId, stateLastRead, stateUnreadCount, stateHistory };
enum MessageKey { messageTypeKey, messageCreated, messageForUiKey, messageSeqKey, messageRuntimeType };
enum ViewKey { viewAuthor, viewCreatedAt, viewId, viewShowStatus, viewStatus, viewType, viewText };
enum AuthorKey { authorFirstName, authorId };

// The index must not be negative, so key() rejects an unknown name, which gives -1, before it gets
// here. bitOf(3) is 8.
constexpr unsigned bitOf(int key) { return 1U << key; }

// One open object: the key whose value is due next, -1 before the first key, and the set of keys
// met so far.
struct ChatJsonLevel {
    ChatJsonObject object;
    int key = -1;
    unsigned seen = 0;

    // True only if all the given bits are set. An author with just a firstName has seen 1, and
    // asking for bitOf(authorId), which is 2, fails.
    bool has(unsigned keys) const { return (seen & keys) == keys; }
};

// Every handler answers false to give up.
class ChatRecordsSax {
public:
    // Four is the deepest nesting that start_object permits, so the stack does not reallocate.
    explicit ChatRecordsSax(ChatJsonObject root) : root_(root) { levels_.reserve(4); }

    // Each take is valid only after a successful parse with the matching root. takeMessage depends
    // on this most: finishMessage fills message_ only when the root is a message.
    ChatState takeState() { return std::move(state_); }
    ChatMessage takeMessage() { return std::move(*message_); }
    ChatViewMessage takeView() { return std::move(view_); }

    // Accepts null where a default can stand in: the target is left untouched, so a null
    // messageSeq later gets the default of its kind and a null messageHistory leaves the list
    // empty. Null for an id, or as an element of the history, gives up.
    bool null() {
        // A bare value at the top level arrives before any object is open, and top() on an empty
        // stack would be undefined.
        if (levels_.empty()) return false;
        switch (top().object) {
        case ChatJsonObject::state: return key() != stateId && !inHistory_;
        case ChatJsonObject::message: return key() == messageTypeKey || key() == messageSeqKey;
        case ChatJsonObject::view: return key() == viewCreatedAt || key() == viewShowStatus || key() == viewStatus;
        case ChatJsonObject::author: return key() == authorFirstName;
        }
        return false;
    }

    bool boolean(bool value) {
        if (levels_.empty() || top().object != ChatJsonObject::view || key() != viewShowStatus) return false;
        view_.showStatus = value;
        return true;
    }

    bool number_integer(std::int64_t value) { return integer(value); }
    // The parser reports non-negative integers here and negative ones through number_integer.
    // Values above the signed 64-bit range, from 9223372036854775808 on, give up instead of
    // wrapping.
    bool number_unsigned(std::uint64_t value) {
        return std::in_range<std::int64_t>(value) && integer(static_cast<std::int64_t>(value));
    }
    // A number written with a fraction or exponent gives up even if it is whole, such as 1.0.
    bool number_float(double, const std::string&) { return false; }
    bool binary(Json::binary_t&) { return false; }

    bool string(std::string& value) {
        if (levels_.empty()) return false;
        switch (top().object) {
        case ChatJsonObject::state:
            // While the array is open the state's current key is still messageHistory; a string
            // here would be an array element.
            if (inHistory_) return false;
            if (key() == stateId) state_.id = std::move(value);
            else if (key() == stateLastRead) state_.lastReadMessage = std::move(value);
            else return false;
            return true;
        case ChatJsonObject::message: return messageText(value);
        case ChatJsonObject::view:
            if (key() == viewId) view_.id = std::move(value);
            else if (key() == viewStatus) view_.status = std::move(value);
            else if (key() == viewText) view_.text = std::move(value);
            else return key() == viewType && value == "text";
            return true;
        case ChatJsonObject::author:
            if (key() == authorId) view_.author.id = std::move(value);
            else view_.author.firstName = std::move(value);
            return true;
        }
        return false;
    }

    bool start_object(std::size_t) {
        if (levels_.empty()) return enter(root_);
        // inHistory_ stays true while a message of the history and its inner objects are read, so
        // the kind of the top object has to be tested along with it.
        const ChatJsonLevel& level = top();
        if (level.object == ChatJsonObject::state && inHistory_) return enter(ChatJsonObject::message);
        if (level.object == ChatJsonObject::message && level.key == messageForUiKey) return enter(ChatJsonObject::view);
        if (level.object == ChatJsonObject::view && level.key == viewAuthor) return enter(ChatJsonObject::author);
        return false;
    }

    bool key(std::string& name) {
        ChatJsonLevel& level = top();
        const auto index = keyIndex(level.object, name);
        // A repeated key must give up before its value arrives, since the value would overwrite
        // the first one.
        if (index < 0 || (level.seen & bitOf(index))) return false;
        level.seen |= bitOf(index);
        level.key = index;
        return true;
    }

    bool end_object() {
        // A copy, because the level is still needed after pop_back destroys it.
        const ChatJsonLevel level = top();
        levels_.pop_back();
        switch (level.object) {
        // The keys asked for below are those without a usable default. A state may lack its
        // history, a view its createdAt, showStatus and status, and an author the firstName.
        case ChatJsonObject::state: return level.has(bitOf(stateId));
        case ChatJsonObject::author: return level.has(bitOf(authorId));
        case ChatJsonObject::view: return level.has(bitOf(viewAuthor) | bitOf(viewId) | bitOf(viewType) | bitOf(viewText));
        case ChatJsonObject::message:
            // This check also protects finishMessage: created_ and kind_ are not reset between
            // messages, and only the presence of both keys proves that they belong to this one.
            if (!level.has(bitOf(messageCreated) | bitOf(messageForUiKey) | bitOf(messageRuntimeType))) return false;
            return finishMessage();
        }
        return false;
    }

    bool start_array(std::size_t) {
        // The history is the one array accepted, and inHistory_ turns away an array nested in it.
        if (levels_.empty() || top().object != ChatJsonObject::state || key() != stateHistory || inHistory_) {
            return false;
        }
        inHistory_ = true;
        return true;
    }

    bool end_array() {
        // No other array can have been opened, so this end is the history's.
        inHistory_ = false;
        return true;
    }

    // Stops the SAX pass without throwing; for text that is not JSON, the exception then comes
    // from Json::parse in the fromJsonText functions.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    ChatJsonLevel& top() { return levels_.back(); }
    int key() const { return levels_.back().key; }

    static int keyIndex(ChatJsonObject object, std::string_view name) {
        const auto find = [name](const auto& keys) {
            for (std::size_t i = 0; i < keys.size(); ++i) {
                if (keys[i] == name) return static_cast<int>(i);
            }
            return -1;
        };
        switch (object) {
        case ChatJsonObject::state: return find(chatStateKeys);
        case ChatJsonObject::message: return find(chatMessageKeys);
        case ChatJsonObject::view: return find(chatViewKeys);
        case ChatJsonObject::author: return find(chatAuthorKeys);
        }
        return -1;
    }

    bool enter(ChatJsonObject object) {
        // All messages of a history are read through the same members. Without this reset, a
        // message lacking messageType or messageSeq would take over its predecessor's value.
        if (object == ChatJsonObject::message) {
            messageType_ = MessageType::local;
            messageSeq_.reset();
        }
        // finishMessage moved the previous view away, and the view's optional keys must start
        // empty.
        if (object == ChatJsonObject::view) view_ = {};
        levels_.push_back({.object = object});
        return true;
    }

    // Shared by both integer handlers; each accepted key names one target, and an integer anywhere
    // else gives up.
    bool integer(std::int64_t value) {
        if (levels_.empty()) return false;
        const ChatJsonObject object = top().object;
        if (object == ChatJsonObject::state && key() == stateUnreadCount && !inHistory_) {
            state_.unreadMessageCount = value;
        } else if (object == ChatJsonObject::message && key() == messageSeqKey) {
            messageSeq_ = value;
        } else if (object == ChatJsonObject::view && key() == viewCreatedAt) {
            view_.createdAt = value;
        } else {
            return false;
        }
        return true;
    }

    bool messageText(const std::string& value) {
        switch (key()) {
        case messageTypeKey:
            if (value != "local" && value != "remote") return false;
            messageType_ = value == "local" ? MessageType::local : MessageType::remote;
            return true;
        case messageCreated:
            if (const auto created = parseChatTime(value)) {
                created_ = *created;
                return true;
            }
            return false;
        case messageRuntimeType:
            if (value != "sipMessage" && value != "matrixMessage") return false;
            kind_ = value == "sipMessage" ? ChatMessage::Kind::sipMessage : ChatMessage::Kind::matrixMessage;
            return true;
        default: return false;
        }
    }

    // Runs when the object closes because the keys may come in any order, and the default sequence
    // number depends on the kind: 0 for a SIP message, -1 for a Matrix one.
    bool finishMessage() {
        ChatMessage message(kind_, messageType_, created_, std::move(view_),
                            messageSeq_.value_or(kind_ == ChatMessage::Kind::sipMessage ? 0 : -1));
        // The root decides where the message goes: it is the result itself, or the next entry of
        // the state's history, which keeps the order of the text.
        if (root_ == ChatJsonObject::message) message_.emplace(std::move(message));
        else state_.messageHistory.push_back(std::move(message));
        return true;
    }

    ChatJsonObject root_;
    std::vector<ChatJsonLevel> levels_;
    bool inHistory_ = false;

    // The empty id is a placeholder; end_object refuses a state whose id was not read.
    ChatState state_{""};
    std::optional<ChatMessage> message_;
    // The message being read.
    ChatMessage::Kind kind_ = ChatMessage::Kind::sipMessage;
    MessageType messageType_ = MessageType::local;
    ChatTime created_{};
    std::optional<std::int64_t> messageSeq_;
    ChatViewMessage view_;
};

}  // namespace

ChatState ChatState::fromJsonText(std::string_view text) {
    ChatRecordsSax reader(ChatJsonObject::state);
    // Whatever a failed pass had gathered is dropped with the reader, and the tree reader starts
    // over from the untouched text.
    return Json::sax_parse(text, &reader) ? reader.takeState() : fromJson(Json::parse(text));
}

ChatMessage ChatMessage::fromJsonText(std::string_view text) {
    ChatRecordsSax reader(ChatJsonObject::message);
    return Json::sax_parse(text, &reader) ? reader.takeMessage() : fromJson(Json::parse(text));
}

ChatViewMessage ChatViewMessage::fromJsonText(std::string_view text) {
    ChatRecordsSax reader(ChatJsonObject::view);
    return Json::sax_parse(text, &reader) ? reader.takeView() : fromJson(Json::parse(text));
}

}  // namespace corvala
