/*
 * Converts chat messages, chats and unread counts to JSON, reads messages and chats back, and
 * writes some records as text. Reading goes from the outside in: a chat reads its history, each
 * message checks its runtimeType tag, its messageType and its creation time, then hands
 * messageForUI to the view-message reader, which keeps kinds other than text as raw JSON.
 * chatTimeText and parseChatTime have to agree on one format, since the first writes the created
 * field and the second reads it.
 */
#include "app/models/chat/chat_records.h"

#include <ctime>
#include <regex>

#include "app/models/record_forms.h"

namespace corvala {

namespace {

using namespace std::chrono;

constexpr const char* kindTag(ChatMessage::Kind kind) {
    return kind == ChatMessage::Kind::sipMessage ? "sipMessage" : "matrixMessage";
}

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Pads with leading zeros up to the width, so 7 at width 3 gives 007. Longer text is kept whole:
// max stops a negative count from turning into a huge size_t.
std::string padded(long long value, int width) {
    std::string text = std::to_string(value);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

// A missing or null key counts as local. A value that is not a string is dumped to text, which
// matches neither name and so ends in the error.
MessageType readMessageType(const Json& json) {
    const auto it = json.find("messageType");
    if (it == json.end() || it->is_null()) return MessageType::local;
    const std::string text = it->is_string() ? it->get<std::string>() : it->dump();
    if (text == "local") return MessageType::local;
    if (text == "remote") return MessageType::remote;
    throw RecordJsonError("ChatMessage", "messageType",
                          "`" + text + "` is not one of the supported values: local, remote");
}

}  // namespace

// Gives local time without a zone mark. parseChatTime reads such text as local again, so it names
// the same instant only under the same time zone.
std::string chatTimeText(ChatTime time) {
    // floor rounds towards the past, so micros stays between 0 and 999999 even before 1970; a
    // truncating cast would give a negative fraction there.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto micros = (time - seconds).count();
    const std::time_t whole = system_clock::to_time_t(seconds);
    std::tm local{};
    localtime_r(&whole, &local);
    std::string text = padded(local.tm_year + 1900, 4) + "-" + twoDigits(local.tm_mon + 1) + "-" +
                       twoDigits(local.tm_mday) + "T" + twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min) +
                       ":" + twoDigits(local.tm_sec) + "." + padded(micros / 1000, 3);
    // Six fraction digits appear only when needed: 250000 microseconds end in .250, 250300 in
    // .250300.
    if (micros % 1000 != 0) text += padded(micros % 1000, 3);
    return text;
}

std::optional<ChatTime> parseChatTime(const std::string& text) {
    static const std::regex form(
        R"(^(\d{4})-(\d{2})-(\d{2})[T ](\d{2}):(\d{2}):(\d{2})(?:[.,](\d{1,6}))?(Z|z|[+-]\d{2}(?::?\d{2})?)?$)");
    std::smatch parts;
    // The whole text has to match, which leaves only digits in the numeric parts, so the
    // conversions below cannot throw.
    if (!std::regex_match(text, parts, form)) return std::nullopt;
    std::tm fields{};
    fields.tm_year = std::stoi(parts[1]) - 1900;
    fields.tm_mon = std::stoi(parts[2]) - 1;
    fields.tm_mday = std::stoi(parts[3]);
    fields.tm_hour = std::stoi(parts[4]);
    fields.tm_min = std::stoi(parts[5]);
    fields.tm_sec = std::stoi(parts[6]);
    // mktime and timegm carry excess values over, month 13 into the next year, instead of failing,
    // so the ranges are checked first.
    if (fields.tm_mon > 11 || fields.tm_mday < 1 || fields.tm_mday > 31 || fields.tm_hour > 23 ||
        fields.tm_min > 59 || fields.tm_sec > 59) {
        return std::nullopt;
    }
    std::string fraction = parts[7].str();
    // Padding on the right turns the fraction into microseconds: "5" becomes 500000, "123" becomes
    // 123000, and a missing fraction becomes 0.
    fraction.resize(6, '0');
    const microseconds sub{std::stoll(fraction)};
    std::time_t whole;
    if (parts[8].matched) {
        whole = timegm(&fields);
        const std::string zone = parts[8].str();
        if (zone != "Z" && zone != "z") {
            const std::string digits = std::regex_replace(zone.substr(1), std::regex(":"), "");
            const int offset = std::stoi(digits.substr(0, 2)) * 3600 + (digits.size() > 2 ? std::stoi(digits.substr(2)) * 60 : 0);
            // A zone ahead of UTC is subtracted: 12:00 at +05:30 has an offset of 19800 seconds
            // and gives 06:30 UTC.
            whole -= zone[0] == '+' ? offset : -offset;
        }
    } else {
        // -1 lets mktime work out whether summer time applies on that date; the 0 left by the
        // initialiser would claim standard time.
        fields.tm_isdst = -1;
        whole = std::mktime(&fields);
    }
    return ChatTime(duration_cast<microseconds>(seconds(whole)) + sub);
}

std::string messageTypeText(MessageType type) {
    return type == MessageType::local ? "MessageType.local" : "MessageType.remote";
}

ChatViewUser ChatViewUser::fromJson(const Json& json) {
    const JsonFields fields(json, "ChatViewUser");
    return {.id = fields.text("id"), .firstName = fields.optionalText("firstName")};
}

// An absent firstName is left out rather than written as null.
Json ChatViewUser::toJson() const {
    Json json = Json::object();
    if (firstName) json["firstName"] = *firstName;
    json["id"] = id;
    return json;
}

ChatViewMessage ChatViewMessage::fromJson(const Json& json) {
    const JsonFields fields(json, "ChatViewMessage");
    const auto type = fields.optionalText("type");
    // A missing type lands here too. Listed kinds keep their name and others become "unsupported",
    // while otherKind holds the whole object so that toJson gives it back unchanged: a type of
    // "poll" reads as unsupported but is written out as "poll" again.
    if (type != "text") {
        static const std::vector<std::string> kinds = {"audio", "custom", "file", "image", "system", "video"};
        ChatViewMessage other;
        other.type = type && std::ranges::find(kinds, *type) != kinds.end() ? *type : "unsupported";
        other.id = fields.optionalText("id").value_or("");
        other.otherKind = json;
        return other;
    }
    ChatViewMessage message{.author = fields.record<ChatViewUser>("author"),
                            .createdAt = fields.optionalInteger("createdAt"),
                            .id = fields.text("id"),
                            .text = fields.text("text")};
    // The key is tested first because operator[] on a const JSON object needs an existing key.
    // flagOr would not do: toJson would then write a value for a message that had none.
    if (json.contains("showStatus") && !json["showStatus"].is_null()) message.showStatus = fields.flag("showStatus");
    message.status = fields.optionalText("status");
    return message;
}

Json ChatViewMessage::toJson() const {
    if (otherKind) return *otherKind;
    Json json = Json::object();
    json["author"] = author.toJson();
    if (createdAt) json["createdAt"] = *createdAt;
    json["id"] = id;
    if (showStatus) json["showStatus"] = *showStatus;
    if (status) json["status"] = *status;
    json["type"] = type;
    json["text"] = text;
    return json;
}

ChatMessage::ChatMessage(Kind kind, MessageType messageType, ChatTime created, ChatViewMessage messageForUI,
                         std::int64_t messageSeq)
    : kind(kind),
      messageType(messageType),
      created(created),
      messageForUI(std::move(messageForUI)),
      messageSeq(messageSeq) {}

ChatMessage ChatMessage::sipMessage(ChatTime created, ChatViewMessage messageForUI, MessageType messageType,
                                    std::int64_t messageSeq) {
    return ChatMessage(Kind::sipMessage, messageType, created, std::move(messageForUI), messageSeq);
}

ChatMessage ChatMessage::withSeq(std::int64_t seq) const {
    ChatMessage copy(*this);
    copy.messageSeq = seq;
    return copy;
}

// The view's createdAt, in milliseconds since the epoch, wins over created. A result of 0 only
// means equal times; messageSeq is not compared.
int ChatMessage::compareTo(const ChatMessage& other) const {
    const auto timeOf = [](const ChatMessage& m) {
        return m.messageForUI.createdAt ? ChatTime(milliseconds(*m.messageForUI.createdAt)) : m.created;
    };
    const auto a = timeOf(*this);
    const auto b = timeOf(other);
    return a > b ? 1 : (a < b ? -1 : 0);
}

ChatMessage ChatMessage::fromJson(const Json& json) {
    const JsonFields fields(json, "ChatMessage");
    const auto tag = json.find("runtimeType");
    // Missing and null tags both read as "null", which fails the check below like an unknown name.
    const std::string tagText = tag == json.end() || tag->is_null() ? "null"
                                : tag->is_string()                  ? tag->get<std::string>()
                                                                    : tag->dump();
    if (tagText != "sipMessage" && tagText != "matrixMessage") {
        throw RecordJsonError("ChatMessage", "runtimeType", "Invalid union type \"" + tagText + "\"!");
    }
    const Kind kind = tagText == "sipMessage" ? Kind::sipMessage : Kind::matrixMessage;
    const MessageType messageType = readMessageType(json);
    const auto created = parseChatTime(fields.text("created"));
    if (!created) throw RecordJsonError("ChatMessage", "created", "is not an ISO-8601 date-time");
    // Without a messageSeq, a sipMessage gets 0 and a matrixMessage -1.
    return ChatMessage(kind, messageType, *created, fields.record<ChatViewMessage>("messageForUI"),
                       fields.optionalInteger("messageSeq").value_or(kind == Kind::sipMessage ? 0 : -1));
}

Json ChatMessage::toJson() const {
    return {{"messageType", messageType == MessageType::local ? "local" : "remote"},
            {"created", chatTimeText(created)},
            {"messageForUI", messageForUI.toJson()},
            {"messageSeq", messageSeq},
            {"runtimeType", kindTag(kind)}};
}

std::string ChatMessage::toString() const {
    return RecordText(kind == Kind::sipMessage ? "ChatMessage.sipMessage" : "ChatMessage.matrixMessage")
        .field("messageType", messageTypeText(messageType))
        .field("created", chatTimeText(created))
        .field("messageForUI", messageForUI.toJson().dump())
        .field("messageSeq", messageSeq)
        .str();
}

ChatState::ChatState(std::string id) : id(std::move(id)) {}

ChatState ChatState::fromJson(const Json& json) {
    const JsonFields fields(json, "ChatState");
    ChatState state(fields.text("id"));
    state.lastReadMessage = fields.optionalText("lastReadMessage");
    state.unreadMessageCount = fields.optionalInteger("unreadMessageCount").value_or(0);
    state.messageHistory = fields.records<ChatMessage>("messageHistory");
    return state;
}

Json ChatState::toJson() const {
    // Starting from an array keeps an empty history as []; a default Json would stay null.
    Json history = Json::array();
    for (const auto& message : messageHistory) history.push_back(message.toJson());
    return {{"id", id},
            {"lastReadMessage", nullable(lastReadMessage)},
            {"unreadMessageCount", unreadMessageCount},
            {"messageHistory", std::move(history)}};
}

Json UnreadChat::toJson() const { return {{"id", id}, {"unreadMessageCount", unreadMessageCount}}; }

std::string UnreadChat::toString() const {
    return RecordText("UnreadChat").field("id", id).field("unreadMessageCount", unreadMessageCount).str();
}

std::int64_t ChatStorageState::unreadMessagesCount() const {
    std::int64_t sum = 0;
    for (const auto& chat : unreadChats) sum += chat.unreadMessageCount;
    return sum;
}

Json ChatStorageState::toJson() const {
    Json unread = Json::array();
    for (const auto& chat : unreadChats) unread.push_back(chat.toJson());
    return {{"unreadChats", std::move(unread)}, {"chats", chats}};
}

std::string ChatStorageState::toString() const {
    // No separator goes before the first entry: chats a and b give {a, b}, and an empty list gives
    // {}.
    std::string unread = "{";
    for (std::size_t i = 0; i < unreadChats.size(); ++i) unread += (i ? ", " : "") + unreadChats[i].toString();
    std::string ids = "{";
    for (std::size_t i = 0; i < chats.size(); ++i) ids += (i ? ", " : "") + chats[i];
    return "ChatStorageState(unreadChats: " + unread + "}, chats: " + ids + "})";
}

}  // namespace corvala
