/*
 * Turns JSON into chat messages, view messages and chat states, turns the records into printable
 * text, and converts between local date-time text and the instant ChatTime. Reading runs from the
 * outside in: a chat state reads its history, each message checks its tag, type and time, and its
 * view message reads the author. Checks made here report the record and field through
 * RecordJsonError. parseChatTime returns an empty result instead, which the message reader turns
 * into such an error. The only changing state kept between calls is a per-thread cache of the last
 * converted local hour.
 */
#include "app/core/models/chat/chat_records.h"

#include <ctime>
#include <cstdlib>
#include <string_view>

#include "app/core/models/record_forms.h"

namespace corvala {

namespace {

using namespace std::chrono;

std::string twoDigits(int value) { return (value < 10 ? "0" : "") + std::to_string(value); }

// Adds zeros on the left but never cuts: 7 at width 3 gives "007", 12345 at width 4 stays "12345".
// The max() matters because a negative count would turn into a huge std::size_t.
std::string padded(long long value, int width) {
    std::string text = std::to_string(value);
    return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), '0') + text;
}

// A missing or null type counts as local. Any other non-string value is dumped to text, which
// cannot match either name, so the error can quote it: 5 is reported as `5`.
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

std::string chatTimeText(ChatTime time) {
    // floor() rounds towards the past, so the rest stays within 0 to 999999 before 1970 too: one
    // microsecond before the epoch becomes second -1 plus 999999. Plain truncation would give a
    // negative rest and break the padding below.
    const auto seconds = floor<std::chrono::seconds>(time);
    const auto micros = (time - seconds).count();
    const std::time_t whole = system_clock::to_time_t(seconds);
    // localtime_r() fills this local buffer, so threads formatting times at once do not share the
    // static one of localtime().
    std::tm local{};
    localtime_r(&whole, &local);
    std::string text = padded(local.tm_year + 1900, 4) + "-" + twoDigits(local.tm_mon + 1) + "-" +
                       twoDigits(local.tm_mday) + "T" + twoDigits(local.tm_hour) + ":" + twoDigits(local.tm_min) +
                       ":" + twoDigits(local.tm_sec) + "." + padded(micros / 1000, 3);
    // The last three digits appear only when needed: 123000 microseconds end in ".123", 123456 in
    // ".123456" and 5 in ".000005".
    if (micros % 1000 != 0) text += padded(micros % 1000, 3);
    return text;
}

namespace {

// Reads count digits at text[at...] into value; false when any is not a digit.
bool readDigits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    // The length is checked before any character is read. After a failure value may hold the
    // digits read so far, so callers must drop it.
    if (at + count > text.size()) return false;
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

// mktime() for a local wall-clock time. glibc checks the zone file on every
// mktime() call, which made reading a long chat history slow, so the start of
// the last local hour converted is kept (per zone setting, as tests change TZ).
std::time_t localToUtc(std::tm fields) {
    struct HourCache {
        int year = -1, month = -1, day = -1, hour = -1;
        std::string zone;
        std::time_t start = 0;
    };
    // One cache per thread needs no lock. The initial month -1 matches no checked date, as
    // parseChatTime passes months 0 to 11, so the first call always fills the cache.
    thread_local HourCache cache;
    const char* zoneSetting = std::getenv("TZ");
    const std::string_view zone = zoneSetting ? zoneSetting : "";
    const int minutes = fields.tm_min;
    const int seconds = fields.tm_sec;
    if (cache.year != fields.tm_year || cache.month != fields.tm_mon || cache.day != fields.tm_mday ||
        cache.hour != fields.tm_hour || cache.zone != zone) {
        std::tm hourStart = fields;
        // The key leaves out minutes and seconds, so the stored instant must be that of the full
        // hour; otherwise the sum in the return would count them twice. With tm_isdst at -1,
        // mktime() itself decides whether summer time applies.
        hourStart.tm_min = 0;
        hourStart.tm_sec = 0;
        hourStart.tm_isdst = -1;
        cache = {fields.tm_year, fields.tm_mon, fields.tm_mday, fields.tm_hour, std::string(zone),
                 std::mktime(&hourStart)};
    }
    // For 07:08:09 this is the instant of 07:00:00 plus 8 * 60 + 9 = 489 seconds.
    return cache.start + minutes * 60 + seconds;
}

// The zone suffix "Z", "+03", "+0300" or "+03:00" as seconds east of UTC.
std::optional<int> zoneOffset(std::string_view zone) {
    if (zone == "Z" || zone == "z") return 0;
    // Three characters are the shortest numeric suffix: a sign and two hour digits.
    if (zone.size() < 3 || (zone[0] != '+' && zone[0] != '-')) return std::nullopt;
    int hours = 0;
    int minutes = 0;
    if (!readDigits(zone, 1, 2, hours)) return std::nullopt;
    std::string_view rest = zone.substr(3);
    if (!rest.empty() && rest[0] == ':') rest.remove_prefix(1);
    // Minutes may be left out, but if present they must be exactly two digits ending the text.
    // "-05:30" gives 5 * 3600 + 30 * 60 = 19800 and returns -19800; "+03:0" is refused.
    if (!rest.empty() && (rest.size() != 2 || !readDigits(rest, 0, 2, minutes))) return std::nullopt;
    if (rest.empty() && zone.size() > 3) return std::nullopt;  // a lone ":"
    const int offset = hours * 3600 + minutes * 60;
    return zone[0] == '+' ? offset : -offset;
}

}  // namespace

std::optional<ChatTime> parseChatTime(const std::string& input) {
    const std::string_view text = input;
    std::tm fields{};
    int year = 0, month = 0;
    // The size test must stay first: it keeps the fixed positions up to 18 inside the text for the
    // tests after it. The date and time may be separated by "T" or a blank.
    if (text.size() < 19 || !readDigits(text, 0, 4, year) || text[4] != '-' || !readDigits(text, 5, 2, month) ||
        text[7] != '-' || !readDigits(text, 8, 2, fields.tm_mday) || (text[10] != 'T' && text[10] != ' ') ||
        !readDigits(text, 11, 2, fields.tm_hour) || text[13] != ':' || !readDigits(text, 14, 2, fields.tm_min) ||
        text[16] != ':' || !readDigits(text, 17, 2, fields.tm_sec)) {
        return std::nullopt;
    }
    // std::tm counts years from 1900 and months from 0, so 2024-05 is stored as 124 and 4.
    fields.tm_year = year - 1900;
    fields.tm_mon = month - 1;
    // Hours, minutes and seconds need no lower bound, since readDigits accepts no sign. A leap
    // second written as 60 is refused.
    if (month < 1 || fields.tm_mon > 11 || fields.tm_mday < 1 || fields.tm_mday > 31 || fields.tm_hour > 23 ||
        fields.tm_min > 59 || fields.tm_sec > 59) {
        return std::nullopt;
    }
    std::size_t at = 19;
    long long micros = 0;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
        std::size_t digits = 0;
        for (++at; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, ++digits) {
            // A seventh fractional digit refuses the whole text instead of being rounded away.
            if (digits == 6) return std::nullopt;
            micros = micros * 10 + (text[at] - '0');
        }
        if (digits == 0) return std::nullopt;
        // Scales a short fraction up to microseconds: ".5" becomes 500000 and ".123" becomes
        // 123000.
        for (; digits < 6; ++digits) micros *= 10;
    }
    std::time_t whole;
    if (at < text.size()) {
        const auto offset = zoneOffset(text.substr(at));
        if (!offset) return std::nullopt;
        // timegm() reads the fields as if they were UTC, and subtracting the offset gives the real
        // instant: 12:00 with "+03:00" is 09:00 UTC.
        whole = timegm(&fields) - *offset;
    } else {
        whole = localToUtc(fields);
    }
    // The fraction is added even before 1970, which matches the floor() split in chatTimeText.
    return ChatTime(duration_cast<microseconds>(seconds(whole)) + microseconds(micros));
}

std::string messageTypeText(MessageType type) {
    return type == MessageType::local ? "MessageType.local" : "MessageType.remote";
}

ChatViewUser ChatViewUser::fromJson(const Json& json) {
    const JsonFields fields(json, "ChatViewUser");
    return {.id = fields.text("id"), .firstName = fields.optionalText("firstName")};
}

ChatViewMessage ChatViewMessage::fromJson(const Json& json) {
    const JsonFields fields(json, "ChatViewMessage");
    const auto type = fields.optionalText("type");
    // A missing type is an empty optional, which also differs from "text", so such an object takes
    // this branch.
    if (type != "text") {
        static const std::vector<std::string> kinds = {"audio", "custom", "file", "image", "system", "video"};
        ChatViewMessage other;
        // A type outside the list becomes "unsupported"; its original name survives only in
        // otherKind.
        other.type = type && std::ranges::find(kinds, *type) != kinds.end() ? *type : "unsupported";
        other.id = fields.optionalText("id").value_or("");
        // Setting otherKind is what makes isText() false.
        other.otherKind = json;
        return other;
    }
    ChatViewMessage message{.author = fields.record<ChatViewUser>("author"),
                            .createdAt = fields.optionalInteger("createdAt"),
                            .id = fields.text("id"),
                            .text = fields.text("text")};
    // contains() must come first: operator[] on a const nlohmann object requires the key to exist.
    // Absent and null both leave showStatus empty, which differs from false.
    if (json.contains("showStatus") && !json["showStatus"].is_null()) message.showStatus = fields.flag("showStatus");
    message.status = fields.optionalText("status");
    return message;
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

// createdAt holds milliseconds and is widened to microseconds, so 1000 compared with a created of
// 1000500 microseconds gives -1. A result of 0 does not mean the messages are equal, as operator==
// looks at kind and id.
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
    // An absent tag and a null one are both reported as "null"; a tag of another type is dumped so
    // that the error can show it.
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
    // Without a number a SIP message gets 0, meaning not yet numbered, and a matrix message gets
    // -1. chatKey is not read and stays empty.
    return ChatMessage(kind, messageType, *created, fields.record<ChatViewMessage>("messageForUI"),
                       fields.optionalInteger("messageSeq").value_or(kind == Kind::sipMessage ? 0 : -1));
}

std::string ChatMessage::toString() const {
    return RecordText(kind == Kind::sipMessage ? "ChatMessage.sipMessage" : "ChatMessage.matrixMessage")
        .field("messageType", messageTypeText(messageType))
        .field("created", chatTimeText(created))
        .field("messageForUI", messageForUI.toJsonText())
        .field("messageSeq", messageSeq)
        .str();
}

ChatState::ChatState(std::string id) : id(std::move(id)) {}

// Messages are neither sorted nor numbered here, so the JSON must list them newest first, as
// ChatHistory expects. persistentMessageHistory and windowController stay empty.
ChatState ChatState::fromJson(const Json& json) {
    const JsonFields fields(json, "ChatState");
    ChatState state(fields.text("id"));
    state.lastReadMessage = fields.optionalText("lastReadMessage");
    state.unreadMessageCount = fields.optionalInteger("unreadMessageCount").value_or(0);
    state.messageHistory = ChatHistory(fields.records<ChatMessage>("messageHistory"));
    return state;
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
    // nlohmann makes an object of a braced list when each element is a pair starting with a
    // string.
    return {{"unreadChats", std::move(unread)}, {"chats", chats}};
}

// Chats 7 and 12 with nothing unread print as "ChatStorageState(unreadChats: {}, chats: {7, 12})".
// The closing braces of both lists are added in the return.
std::string ChatStorageState::toString() const {
    std::string unread = "{";
    for (std::size_t i = 0; i < unreadChats.size(); ++i) unread += (i ? ", " : "") + unreadChats[i].toString();
    std::string ids = "{";
    for (std::size_t i = 0; i < chats.size(); ++i) ids += (i ? ", " : "") + chats[i];
    return "ChatStorageState(unreadChats: " + unread + "}, chats: " + ids + "})";
}

}  // namespace corvala
