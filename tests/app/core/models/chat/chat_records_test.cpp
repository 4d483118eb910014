// The chat records' JSON forms, readers, equality and order.
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/record_forms.h"

namespace corvala {
namespace {

using namespace std::chrono;

// Runs each test with the zone set to Moscow, because a created text without an offset is read as
// local time and the expected instants count on UTC+3. TZ belongs to the whole process, so the
// earlier setting has to be put back for the tests that follow.
class ChatJson : public ::testing::Test {
protected:
    void SetUp() override {
        const char* zone = std::getenv("TZ");
        // The value is copied because the setenv below may invalidate the pointer from getenv. An
        // unset TZ is kept as nullopt, apart from an empty one.
        savedZone_ = zone ? std::optional<std::string>(zone) : std::nullopt;
        setenv("TZ", "Europe/Moscow", 1);
        // setenv changes only the environment; tzset makes the C library's zone data follow it.
        tzset();
    }
    void TearDown() override {
        // An unset TZ must be removed again, not set to an empty text, since the C library may
        // treat the two as different zones.
        if (savedZone_) setenv("TZ", savedZone_->c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    std::optional<std::string> savedZone_;
};

// Gives a valid message with some top-level keys changed. An override replaces the whole value and
// is not merged, so one for messageForUI must bring its own author, id and type. The text
// "<absent>" removes the key, which null cannot do, because the reader would still see a null
// value.
Json message(Json overrides) {
    Json json = Json::parse(R"({"messageType":"remote","created":"2024-05-06T07:08:09.123456",
        "messageForUI":{"author":{"firstName":"Ann","id":"12"},"createdAt":1714968489123,"id":"m1","type":"text","text":"hi"},
        "messageSeq":3,"runtimeType":"sipMessage"})");
    for (auto& [key, value] : overrides.items()) {
        if (value.is_string() && value == "<absent>") json.erase(key);
        else json[key] = value;
    }
    return json;
}

// Turns both outcomes of a read into a text, so that accepted and refused messages fit into one
// table. Other exceptions are let through and fail the test.
std::string readError(const Json& json) {
    try {
        ChatMessage::fromJson(json);
    } catch (const RecordJsonError& error) {
        return error.key() + ": " + error.problem();
    }
    return "read";
}

TEST_F(ChatJson, MessageWrittenByTheProgramReadsBackToTheSameText) {
    // Dumped from the parsed tree, not taken from the literal in message(), whose line breaks the
    // writer would not reproduce.
    const auto text = message({}).dump();
    const auto read = ChatMessage::fromJson(Json::parse(text));
    EXPECT_EQ(read.toJson().dump(), text);
    EXPECT_EQ(read.messageType, MessageType::remote);
    EXPECT_EQ(read.messageSeq, 3);
    // Moscow is UTC+3 all year: the local text names 04:08:09 UTC.
    EXPECT_EQ(read.created.time_since_epoch(), microseconds(1714968489123456));
}

TEST_F(ChatJson, ReaderRulesAndTheirErrors) {
    // An absent runtimeType is reported as the type "null", and a key missing within the view
    // message carries the path messageForUI. Of the keys tried here only messageType may be absent
    // or null; created has to be there.
    struct Case {
        Json overrides;
        std::string outcome;
    } cases[] = {
        {{{"runtimeType", "voice"}}, R"(runtimeType: Invalid union type "voice"!)"},
        {{{"runtimeType", "<absent>"}}, R"(runtimeType: Invalid union type "null"!)"},
        {{{"messageType", "incoming"}}, "messageType: `incoming` is not one of the supported values: local, remote"},
        {{{"created", "yesterday"}}, "created: is not an ISO-8601 date-time"},
        {{{"created", "<absent>"}}, "created: is missing"},
        {{{"messageForUI", {{"type", "text"}, {"id", "m1"}, {"text", "x"}}}}, "messageForUI.author: is missing"},
        {{{"messageForUI", {{"type", "text"}, {"author", {{"id", "1"}}}, {"text", "x"}}}}, "messageForUI.id: is missing"},
        {{{"messageType", "<absent>"}}, "read"},
        {{{"messageType", nullptr}}, "read"},
    };
    for (const auto& c : cases) EXPECT_EQ(readError(message(c.overrides)), c.outcome) << c.overrides.dump();
}

TEST_F(ChatJson, DefaultsOfSequenceDirectionAndState) {
    // The default sequence depends on the kind: 0 for a sipMessage, -1 for a matrixMessage.
    EXPECT_EQ(ChatMessage::fromJson(message({{"messageSeq", "<absent>"}})).messageSeq, 0);
    const auto matrix = ChatMessage::fromJson(message({{"messageSeq", "<absent>"}, {"runtimeType", "matrixMessage"}}));
    EXPECT_EQ(matrix.messageSeq, -1);
    EXPECT_EQ(matrix.kind, ChatMessage::Kind::matrixMessage);
    EXPECT_EQ(ChatMessage::fromJson(message({{"messageType", "<absent>"}})).messageType, MessageType::local);

    const auto state = ChatState::fromJson(Json::parse(R"({"id":"12","lastReadMessage":null})"));
    EXPECT_TRUE(state.messageHistory.empty());
    EXPECT_FALSE(state.lastReadMessage);
    EXPECT_EQ(state.unreadMessageCount, 0);
    // Writing fills in what the input left out: the count as 0 and the history as an empty list.
    EXPECT_EQ(state.toJson().dump(), R"({"id":"12","lastReadMessage":null,"unreadMessageCount":0,"messageHistory":[]})");
}

TEST_F(ChatJson, CreatedTextsOfOtherWritersAreAccepted) {
    // Gives microseconds since the epoch. The result is dereferenced unchecked, so this is for
    // texts that must parse; refused ones go to parseChatTime directly.
    const auto at = [](const char* text) { return parseChatTime(text)->time_since_epoch().count(); };
    EXPECT_EQ(at("2024-05-06T07:08:09"), 1714968489000000);
    // The digits are a decimal fraction: .5 means 500000 microseconds, not 5.
    EXPECT_EQ(at("2024-05-06T07:08:09.5"), 1714968489500000);
    EXPECT_EQ(at("2024-05-06T04:08:09.123Z"), 1714968489123000);
    // An offset in the text overrides the zone setting: 06:08:09 at +02:00 is 04:08:09 UTC, the
    // same instant as 07:08:09 in Moscow.
    EXPECT_EQ(at("2024-05-06T06:08:09+02:00"), 1714968489000000);
    // Refused are a seventh fraction digit, a point without digits, an offset that ends after its
    // colon, month 13, a blank in place of the T with the seconds left out, and a trailing blank.
    for (const char* refused : {"2024-05-06T07:08:09.1234567", "2024-05-06T07:08:09.", "2024-05-06T07:08:09+03:",
                                "2024-13-06T07:08:09", "2024-05-06 07:08", "2024-05-06T07:08:09 "}) {
        EXPECT_FALSE(parseChatTime(refused)) << refused;
    }
    // The same wall-clock time read under another zone setting is another instant.
    setenv("TZ", "UTC", 1);
    // Later than the Moscow reading by 1714979289 - 1714968489 = 10800 seconds, or three hours.
    // The test does not call tzset after these changes, so the parser has to notice the new TZ by
    // itself.
    EXPECT_EQ(at("2024-05-06T07:08:09"), 1714979289000000);
    setenv("TZ", "Europe/Berlin", 1);
    EXPECT_EQ(at("2024-07-01T12:00:00"), 1719828000000000);  // summer time
    // Winter time is UTC+1, so noon is 11:00 UTC, whereas noon in July was 10:00 UTC. The offset
    // must come from the date being read, not from today's.
    EXPECT_EQ(at("2024-01-01T12:00:00"), 1704106800000000);
    setenv("TZ", "Europe/Moscow", 1);
    EXPECT_EQ(at("2024-05-06T07:08:10"), 1714968490000000);
    // Whole milliseconds are written with three fraction digits, and a remainder of microseconds
    // brings all six.
    EXPECT_EQ(chatTimeText(ChatTime(microseconds(1714968489000000))), "2024-05-06T07:08:09.000");
    EXPECT_EQ(chatTimeText(ChatTime(microseconds(1714968489000001))), "2024-05-06T07:08:09.000001");
}

TEST_F(ChatJson, AViewMessageOfAnotherKindIsCarriedUnchanged) {
    const Json image = Json::parse(R"({"author":{"id":"1"},"id":"p1","type":"image","uri":"x.png","size":3})");
    const auto read = ChatMessage::fromJson(message({{"messageForUI", image}}));
    EXPECT_FALSE(read.messageForUI.isText());
    // uri and size have no place in a text message, yet they must survive the way through the
    // record, so the tree has to match as a whole.
    EXPECT_EQ(read.toJson()["messageForUI"], image);
}

TEST_F(ChatJson, EqualityFollowsKindAndViewIdAndOrderFollowsTime) {
    auto a = ChatMessage::fromJson(message({}));
    auto b = ChatMessage::fromJson(message({}));
    b.messageForUI.text = "other text";
    EXPECT_EQ(a, b);
    // Equal records must have equal hashes or unordered containers would hold both, so the hash
    // may not depend on the text either.
    EXPECT_EQ(std::hash<ChatMessage>{}(a), std::hash<ChatMessage>{}(b));
    EXPECT_NE(a, ChatMessage::fromJson(message({{"runtimeType", "matrixMessage"}})));

    EXPECT_EQ(a.compareTo(b), 0);
    // createdAt counts milliseconds, so b is now one millisecond later.
    b.messageForUI.createdAt = *a.messageForUI.createdAt + 1;
    EXPECT_EQ(a.compareTo(b), -1);
    EXPECT_EQ(b.compareTo(a), 1);
    // The comparison has to be finer than a millisecond: created ends in .123456 and the view time
    // of a in .123, which would tie if both were cut to milliseconds.
    b.messageForUI.createdAt.reset();  // placed by created, 0.456 ms after a's view time
    EXPECT_EQ(b.compareTo(a), 1);
}

// The record written back as text, or the error: what a reader made of a text.
template <typename Read>
std::string readOutcome(Read read) {
    try {
        return read().toJsonText();
    } catch (const RecordJsonError& error) {
        return error.key() + ": " + error.problem();
    } catch (const std::exception& error) {
        // Takes in the parse errors of nlohmann, whose wording the text readers have to match too.
        return error.what();
    }
}

TEST_F(ChatJson, TextFormsReadAndWriteAsTheTreeForms) {
    const std::string plain = message({}).dump();
    const Json image = Json::parse(R"({"author":{"id":"1"},"id":"p1","type":"image","uri":"x.png","size":3.5})");
    // JSON demands escapes for the quote, the backslash and characters below 0x20, while 0x7f,
    // Cyrillic and the emoji may stand as they are. The text writer has to make the same choices
    // as dump().
    const Json escapes = {{"author", {{"firstName", "Анна \"A\""}, {"id", "1"}}}, {"createdAt", 1714968489123},
                          {"id", "m2"}, {"showStatus", false}, {"status", "seen"}, {"type", "text"},
                          {"text", "Привет 👋\r\n\t\\ \x01\x1f\x7f"}};
    const std::string state = R"({"id":"12","lastReadMessage":"m1","unreadMessageCount":2,"messageHistory":[)" +
                              message({{"messageForUI", image}}).dump() + "," + plain + "]}";
    // Texts in the written form come back byte for byte; every other text
    // reads as the tree readers read it, errors included.
    struct Case {
        std::string text;
        // True for a text just as the writer makes it, which must come back unchanged. With false
        // only the agreement with the tree reader is checked: for absent or unknown keys, 3.0 as a
        // sequence, a number beyond the signed 64-bit range, a key given twice, or a root that is
        // not an object.
        bool written;
    } messages[] = {
        {plain, true},
        {message({{"messageForUI", escapes}, {"runtimeType", "matrixMessage"}, {"messageType", "local"}}).dump(), true},
        {message({{"messageForUI", image}}).dump(), true},
        {message({{"messageSeq", "<absent>"}, {"messageType", nullptr}}).dump(), false},
        {message({{"created", "2024-05-06T04:08:09.5Z"}}).dump(), false},
        {message({{"extra", 1}}).dump(), false},
        {message({{"messageSeq", 3.0}}).dump(), false},
        {message({{"messageSeq", 18446744073709551615ULL}}).dump(), false},
        {message({{"runtimeType", "voice"}}).dump(), false},
        {message({{"messageType", "incoming"}}).dump(), false},
        {message({{"created", "<absent>"}}).dump(), false},
        {message({{"messageForUI", {{"type", "text"}, {"id", "m1"}, {"text", "x"}}}}).dump(), false},
        {message({{"messageForUI", {{"author", {{"id", "1"}, {"nick", "a"}}}, {"id", "m"}, {"type", "text"}, {"text", ""}}}})
             .dump(),
         false},
        {R"({"messageType":"local","messageType":"remote","created":"2024-05-06T07:08:09.123","messageForUI":)"
         R"({"author":{"id":"1"},"id":"m","type":"text","text":""},"runtimeType":"sipMessage"})",
         false},
        {plain + "]", false},
        {"[]", false},
        {"null", false},
    };
    for (const auto& c : messages) {
        const auto outcome = readOutcome([&] { return ChatMessage::fromJsonText(c.text); });
        // The tree reader serves as the reference, so no expected errors are listed here; a change
        // to its wording has to be made in the text reader as well.
        EXPECT_EQ(outcome, readOutcome([&] { return ChatMessage::fromJson(Json::parse(c.text)); })) << c.text;
        if (c.written) {
            EXPECT_EQ(outcome, c.text);
        }
    }
    // Faults deep in the history, such as a 1 or an empty list in place of a message, test that
    // both readers report the same path for a list element.
    const Case states[] = {
        {state, true},
        {R"({"id":"12","lastReadMessage":null,"unreadMessageCount":0,"messageHistory":[]})", true},
        {R"({"id":"12","messageHistory":null,"unreadMessageCount":null})", false},
        {R"({"id":"12","messageHistory":[)" + plain + R"(,1]})", false},
        {R"({"id":"12","messageHistory":[)" + message({{"runtimeType", "voice"}}).dump() + "]}", false},
        {R"({"id":12})", false},
        {R"({"id":"12","messageHistory":[[]]})", false},
    };
    for (const auto& c : states) {
        const auto outcome = readOutcome([&] { return ChatState::fromJsonText(c.text); });
        EXPECT_EQ(outcome, readOutcome([&] { return ChatState::fromJson(Json::parse(c.text)); })) << c.text;
        if (c.written) {
            EXPECT_EQ(outcome, c.text);
        }
    }
    // The last view has no id, so here the two readers are compared by their errors.
    for (const Json& view : {escapes, image, Json{{"author", {{"id", "1"}}}, {"type", "text"}, {"text", "x"}}}) {
        EXPECT_EQ(readOutcome([&] { return ChatViewMessage::fromJsonText(view.dump()); }),
                  readOutcome([&] { return ChatViewMessage::fromJson(view); }));
    }
}

TEST_F(ChatJson, WrittenTextRefusesWhatIsNotUtf8AsNlohmannDoes) {
    // Valid: 2-, 3- and 4-byte forms at their limits. Refused: a lone
    // continuation, a cut form, overlong forms, a surrogate, above U+10FFFF.
    for (const std::string text : {"\u0080\u07ff\u0800\uffff", "\U00010000\U0010ffff", "\x80", "\xc3", "\xe2\x82",
                                   "\xc0\xaf", "\xe0\x80\xaf", "\xf0\x80\x80\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80",
                                   "ok \xc3\x28", "\xf8\x88\x80\x80\x80"}) {
        // The text is set on the record directly, as a JSON reader would stop invalid bytes before
        // they reached the writer.
        ChatViewMessage view{.author = {.id = "1"}, .id = "m", .text = text};
        const Json tree = {{"author", {{"id", "1"}}}, {"id", "m"}, {"type", "text"}, {"text", text}};
        // Called on the spot, so dumped holds either the JSON or the message of the type_error
        // that dump() throws by default on invalid UTF-8.
        const std::string dumped = [&] {
            try {
                return tree.dump();
            } catch (const Json::type_error& error) {
                return std::string(error.what());
            }
        }();
        // A refusal must match nlohmann's message in full, including the index and value of the
        // offending byte. PrintToString keeps the raw bytes readable if the check fails.
        EXPECT_EQ(readOutcome([&] { return view; }), dumped) << testing::PrintToString(text);
    }
}

TEST(ChatStorage, UnreadSumAndTextForm) {
    EXPECT_EQ(ChatStorageState{}.unreadMessagesCount(), 0);
    const ChatStorageState state{.unreadChats = {UnreadChat("1", 2), UnreadChat("2", 5)}, .chats = {"1"}};
    // 2 + 5 = 7: both unread entries count, although chats lists only "1".
    EXPECT_EQ(state.unreadMessagesCount(), 7);
    EXPECT_EQ(state.toString(),
              "ChatStorageState(unreadChats: {UnreadChat(id: 1, unreadMessageCount: 2), "
              "UnreadChat(id: 2, unreadMessageCount: 5)}, chats: {1})");
}

}  // namespace
}  // namespace corvala
