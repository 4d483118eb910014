/*
 * Fixes the format spoken between the main window and its children, from bytes up to records.
 * Payloads pass through encodeFrame and FrameDecoder, messages through encodeMessage and
 * decodeMessage, and window frames and child arguments through their own conversions. Good values
 * are compared with exact text and converted back. Broken frames, messages and window frames have
 * to throw WindowError, while unfit child arguments give nullopt.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/multiwindow/wire.h"

using namespace platform::multiwindow;
using nlohmann::ordered_json;

TEST(Frames, PayloadsComeBackWhateverTheChunksTheStreamArrivesIn) {
    // The empty payload must come back as a payload and not be taken for missing data. 70000 bytes
    // need three of the four length bytes, and the last entry is one two-byte UTF-8 letter.
    const std::vector<std::string> payloads{"{\"id\":1}", "", std::string(70000, 'x'), "\xd1\x8f"};
    std::string stream;
    for (const auto& payload : payloads) stream += encodeFrame(payload);
    // The length is four bytes, highest first, and the first payload has 8 bytes. The explicit 4
    // is needed because a C string would end at the first NUL.
    EXPECT_EQ(stream.substr(0, 4), std::string("\0\0\0\x08", 4));

    // Chunks of 1 and 3 bytes cut through the length prefix, 4096 cuts the long payload, and the
    // last size delivers all frames at once, so next is called until it has nothing more.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::size_t{4096}, stream.size()}) {
        FrameDecoder decoder;
        std::vector<std::string> received;
        for (std::size_t at = 0; at < stream.size(); at += chunk) {
            decoder.append(std::string_view(stream).substr(at, chunk));
            while (auto payload = decoder.next()) received.push_back(*payload);
        }
        EXPECT_EQ(received, payloads) << "chunks of " << chunk;
    }
}

TEST(Frames, LengthOverTheLimitIsRefusedBeforeItsBytesArrive) {
    // The limit is inclusive: 16 bytes pass, while a prefix of 0x11, which is 17, throws although
    // no payload byte has followed.
    FrameDecoder decoder(16);
    decoder.append(encodeFrame(std::string(16, 'a')));
    EXPECT_EQ(decoder.next(), std::string(16, 'a'));
    decoder.append(std::string("\x00\x00\x00\x11", 4));
    EXPECT_THROW(decoder.next(), WindowError);

    FrameDecoder unlimited;
    // A decoder made without a limit still has one: this prefix announces 4294967295 bytes.
    unlimited.append("\xff\xff\xff\xff");
    EXPECT_THROW(unlimited.next(), WindowError);
    EXPECT_THROW(encodeFrame(std::string(maxFrameBytes + 1, 'a')), WindowError);
}

TEST(Messages, EachKindTravelsAsItsJsonAndBack) {
    // No field names the kind, so the decoder tells it from the keys: windowId, request, method,
    // and result or error. The app channel is left out of the text and assumed when absent. A null
    // result is still written, which keeps an empty success apart from an error.
    const std::vector<std::pair<Message, std::string>> cases{
        {Hello{3, "abc"}, R"({"windowId":3,"ticket":"abc"})"},
        {Welcome{R"({"arg":{}})"}, R"({"request":"{\"arg\":{}}"})"},
        {Call{7, Channel::app, "findContactById", "42"}, R"({"id":7,"method":"findContactById","arg":"42"})"},
        {Call{8, Channel::window, "setTitle", "Chat"}, R"({"id":8,"channel":"window","method":"setTitle","arg":"Chat"})"},
        {Reply{7, ordered_json{{"id", 42}, {"name", "ann"}}, std::nullopt}, R"({"id":7,"result":{"id":42,"name":"ann"}})"},
        {Reply{9, nullptr, std::nullopt}, R"({"id":9,"result":null})"},
        {Reply{10, nullptr, "wrong window type"}, R"({"id":10,"error":"wrong window type"})"},
    };
    for (const auto& [message, text] : cases) {
        EXPECT_EQ(encodeMessage(message), text);
        EXPECT_EQ(decodeMessage(text), message) << text;
    }
    // A call without an argument, or with null, has the empty text as argument.
    EXPECT_EQ(decodeMessage(R"({"id":1,"method":"getDownloadPath"})"), Message(Call{1, Channel::app, "getDownloadPath", ""}));
    EXPECT_EQ(decodeMessage(R"({"id":1,"method":"getDownloadPath","arg":null})"),
              Message(Call{1, Channel::app, "getDownloadPath", ""}));
}

TEST(Messages, BrokenMessagesAreRefused) {
    // Many entries are one step away from a good message: window id 0 belongs to the main window,
    // an argument must be text or null, and a reply may not hold both result and error.
    const std::vector<std::string> broken{
        "not json",
        "[1,2]",
        R"({"hello":1})",
        R"({"method":"m","arg":"a"})",
        R"({"id":-1,"method":"m"})",
        R"({"id":1.5,"method":"m"})",
        R"({"id":1,"method":""})",
        R"({"id":1,"method":"m","arg":{"x":1}})",
        R"({"id":1,"channel":"tray","method":"m"})",
        R"({"id":1,"result":1,"error":"e"})",
        R"({"id":1,"error":5})",
        R"({"windowId":0,"ticket":"t"})",
        R"({"windowId":"3","ticket":"t"})",
        R"({"windowId":3,"ticket":7})",
        R"({"request":{}})",
    };
    for (const auto& text : broken) EXPECT_THROW(decodeMessage(text), WindowError) << text;
}

TEST(Messages, TextFormsKeepTicketsRequestsAndArgumentsOutOfLogs) {
    EXPECT_EQ((Hello{3, "secret-ticket"}.toString()), "Hello(windowId: 3, ticket: <hidden>)");
    // The size is that of the raw request text: {"token":"secret"} has 18 bytes.
    EXPECT_EQ(Welcome{"{\"token\":\"secret\"}"}.toString(), "Welcome(request: <18 bytes>)");
    EXPECT_EQ((Call{2, Channel::window, "setTitle", "Chat with Ann"}.toString()),
              "Call(id: 2, channel: Channel.window, method: setTitle, arg: <13 bytes>)");
    // An error's text is printed in full, unlike requests and arguments, so it should hold nothing
    // private.
    EXPECT_EQ((Reply{2, nullptr, "no such chat"}.toString()), "Reply(id: 2, error: no such chat)");
}

TEST(WindowFrameRecord, RoundTripsAndRefusesWhatNoWindowCanTake) {
    const WindowFrame frame{0, 0, 400.5, 600};
    // The fields are doubles, so whole numbers are written with .0; reading also accepts plain
    // integers, as the small frame shows.
    EXPECT_EQ(frame.toJson().dump(), R"({"x":0.0,"y":0.0,"width":400.5,"height":600.0})");
    EXPECT_EQ(WindowFrame::fromJson(frame.toJson()), frame);
    const WindowFrame small{1, 2, 3, 4};
    EXPECT_EQ(WindowFrame::fromJson(ordered_json::parse(R"({"x":1,"y":2,"width":3,"height":4})")), small);
    EXPECT_EQ(frame.toString(), "WindowFrame(x: 0, y: 0, width: 400.5, height: 600)");
    // In turn: not an object, no height, a number given as text, and a negative width.
    for (const char* text : {"[]", R"({"x":1,"y":2,"width":3})", R"({"x":"1","y":2,"width":3,"height":4})",
                             R"({"x":1,"y":2,"width":-3,"height":4})"}) {
        EXPECT_THROW(WindowFrame::fromJson(ordered_json::parse(text)), WindowError) << text;
    }
}

TEST(ChildArgumentList, HoldsOnlyTheIdAndTheKind) {
    const ChildArguments chat{12, "chat"};
    const std::vector<std::string> expected{"--child-window", "12", R"({"windowType":"chat"})"};
    EXPECT_EQ(chat.toArguments(), expected);
    EXPECT_EQ(ChildArguments::fromArguments(expected), chat);
    EXPECT_EQ(chat.toString(), "ChildArguments(windowId: 12, kind: chat)");

    // Anything else is the main window's start.
    const std::vector<std::vector<std::string>> notChildren{
        {},
        {"x", "12"},
        {"x", "twelve", R"({"windowType":"chat"})"},
        {"x", "12a", R"({"windowType":"chat"})"},
        {"x", "0", R"({"windowType":"chat"})"},
        {"x", "-4", R"({"windowType":"chat"})"},
        {"x", "99999999999", R"({"windowType":"chat"})"},
        {"x", "12", "{bad json"},
        {"x", "12", R"(["chat"])"},
        {"x", "12", R"({"windowType":3})"},
        {"x", "12", R"({"kind":"chat"})"},
    };
    // The number has to be read whole and in range: 12a is not 12, 0 is the main window, and
    // 99999999999 does not fit a 32-bit int.
    for (const auto& arguments : notChildren) EXPECT_EQ(ChildArguments::fromArguments(arguments), std::nullopt);
}
