// The chat records in the box store: their bytes against frames built by
// hand, and a chat read back from a reopened box.
#include <gtest/gtest.h>

#include <bit>
#include <cstring>

#include "app/core/box_store/record_box.h"
#include "app/core/models/chat/chat_adapters.h"
#include "tests/app/core/box_store/store_test_support.h"

namespace corvala {
namespace {

using namespace std::chrono;
using store::Bytes;

void append(Bytes& bytes, const Bytes& more) { bytes.insert(bytes.end(), more.begin(), more.end()); }
// The lowest byte comes first, so le(1, 4) gives 1, 0, 0, 0. The width may be at most 8, since a
// shift by 64 bits or more is undefined.
Bytes le(std::uint64_t value, int width) {
    Bytes bytes;
    for (int i = 0; i < width; ++i) bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    return bytes;
}
// Whole numbers are stored as doubles too. A double is exact up to 2^53, which leaves ample room
// for a millisecond time such as 1714968489123.
Bytes number(double value) { return le(std::bit_cast<std::uint64_t>(value), 8); }
// The length counts bytes, not characters, and no terminator follows: "12" becomes 4, then 2, 0,
// 0, 0, then the two digits.
Bytes text(const std::string& value) {
    Bytes bytes{4};
    append(bytes, le(value.size(), 4));
    bytes.insert(bytes.end(), value.begin(), value.end());
    return bytes;
}
// For text keys only; the tests with integer keys put the key bytes together themselves.
Bytes entry(const std::string& key, const Bytes& value) {
    Bytes body = store::textKey(key);
    append(body, value);
    return store::frame(body);
}

class ChatStoredForms : public ::testing::Test {
protected:
    // store_ already exists here, since its member initializer runs before the constructor body.
    ChatStoredForms() {
        for (auto adapter : std::initializer_list<std::shared_ptr<const store::TypeAdapter>>{
                 std::make_shared<ChatStateAdapter>(), std::make_shared<SipMessageAdapter>(),
                 std::make_shared<MessageTypeAdapter>(), std::make_shared<UnreadChatAdapter>()}) {
            store_->registerAdapter(adapter);
        }
    }
    // Puts a new store on the same folder, so that later reads come from the files and not from
    // records still in memory. A new store knows no adapters, hence the second registration, and
    // the tests open their boxes again afterwards.
    void reopen() {
        store_ = std::make_unique<store::BoxStore>(folder_.path());
        for (auto adapter : std::initializer_list<std::shared_ptr<const store::TypeAdapter>>{
                 std::make_shared<ChatStateAdapter>(), std::make_shared<SipMessageAdapter>(),
                 std::make_shared<MessageTypeAdapter>(), std::make_shared<UnreadChatAdapter>()}) {
            store_->registerAdapter(adapter);
        }
    }
    // created has 456 microseconds more than createdAt, which makes visible what the stored form
    // cuts off.
    static ChatMessage remoteMessage() {
        return ChatMessage::sipMessage(ChatTime(microseconds(1714968489123456)),
                                       {.author = {.id = "12", .firstName = "Ann"},
                                        .createdAt = 1714968489123,
                                        .id = "m1",
                                        .text = "hi"},
                                       MessageType::remote, 1);
    }

    // Must stay above store_: the store's initializer needs the path, and members are destroyed in
    // reverse order, so the store goes before its folder.
    store::TempFolder folder_;
    std::unique_ptr<store::BoxStore> store_ = std::make_unique<store::BoxStore>(folder_.path());
};

TEST_F(ChatStoredForms, BytesOfAMessageAndOfAChatWithItsReferenceList) {
    auto& messages = store_->openBox("chat-messages");
    auto& chats = store_->openBox("chats");
    auto state = std::make_shared<ChatState>("12");
    state->unreadMessageCount = 2;
    state->persistentMessageHistory = store::ReferenceList(messages);
    auto message = std::make_shared<ChatMessage>(remoteMessage());
    // Added to its box before the list refers to it: the message gets key 0 here, and the list
    // stores that key, not a copy of the message.
    messages.add(store::Value(message));
    state->persistentMessageHistory->add(*message);
    chats.put("12-ann@x", store::Value(state));

    // After the first byte comes the number of fields, 4, and then each field's index before its
    // value: 0 the direction, whose byte 2 means remote, 1 the creation time, 2 the view message
    // as JSON text, 3 the sequence.
    Bytes sip{32 + 5, 4, 0, 32 + 6, 2, 1, 18};
    // created goes in as whole milliseconds: 1714968489123456 microseconds become 1714968489123.
    append(sip, number(1714968489123));
    sip.push_back(0);  // a local time, not UTC
    sip.push_back(2);
    append(sip, text(R"({"author":{"firstName":"Ann","id":"12"},"createdAt":1714968489123,"id":"m1","type":"text","text":"hi"})"));
    sip.push_back(3);
    sip.push_back(1);
    append(sip, number(1));
    Bytes body = {0};  // integer key 0
    append(body, le(0, 4));
    append(body, sip);
    EXPECT_EQ(store::readFile(folder_ / "chat-messages.cbox"), store::frame(body));

    Bytes chat{32 + 4, 4, 0};
    append(chat, text("12"));
    // Field 1, the unset lastReadMessage, takes a single 0 byte; field 2 is the unread count.
    append(chat, {1, 0, 2, 1});
    append(chat, number(2));
    // Field 3 is the reference list: the number of references, 1, then the box name after its
    // length, 13, and last the integer key 0 of the message.
    append(chat, {3, 12});
    append(chat, le(1, 4));
    append(chat, {13});
    append(chat, Bytes(std::string_view("chat-messages").begin(), std::string_view("chat-messages").end()));
    append(chat, {0});
    append(chat, le(0, 4));
    EXPECT_EQ(store::readFile(folder_ / "chats.cbox"), entry("12-ann@x", chat));
}

// A message stored by this build names its chat in a fifth field; the first
// four are as before, so a reader that knows only those still reads it.
TEST_F(ChatStoredForms, BytesOfAMessageThatNamesItsChat) {
    auto& messages = store_->openBox("chat-messages");
    auto message = std::make_shared<ChatMessage>(remoteMessage());
    // The message in the previous test had no chatKey and was written with four fields, so the
    // fifth appears only when the key is set.
    message->chatKey = "12-ann@x";
    messages.add(store::Value(message));

    Bytes sip{32 + 5, 5, 0, 32 + 6, 2, 1, 18};
    append(sip, number(1714968489123));
    sip.push_back(0);
    sip.push_back(2);
    append(sip, text(R"({"author":{"firstName":"Ann","id":"12"},"createdAt":1714968489123,"id":"m1","type":"text","text":"hi"})"));
    sip.push_back(3);
    sip.push_back(1);
    append(sip, number(1));
    sip.push_back(4);
    append(sip, text("12-ann@x"));
    Bytes body = {0};
    append(body, le(0, 4));
    append(body, sip);
    EXPECT_EQ(store::readFile(folder_ / "chat-messages.cbox"), store::frame(body));

    reopen();
    const auto read = store_->openBox("chat-messages").get(0).asRecord<ChatMessage>();
    EXPECT_EQ(read->chatKey, "12-ann@x");
    EXPECT_EQ(read->messageForUI, remoteMessage().messageForUI);
}

TEST_F(ChatStoredForms, AChatReadBackFromAReopenedBox) {
    {
        auto& messages = store_->openBox("chat-messages");
        auto& chats = store_->openBox("chats");
        auto state = std::make_shared<ChatState>("12");
        state->lastReadMessage = "m1";
        state->unreadMessageCount = 1;
        // windowController and messageHistory are filled so that the checks after reopening can
        // show that neither is stored.
        state->windowController = 3;
        state->messageHistory = {remoteMessage()};
        state->persistentMessageHistory = store::ReferenceList(messages);
        auto message = std::make_shared<ChatMessage>(remoteMessage());
        messages.add(store::Value(message));
        state->persistentMessageHistory->add(*message);
        chats.put("12-ann@x", store::Value(state));
        // Shares the box with the chat under a key of its own, and holds a list of records, so it
        // is read back as a List.
        chats.put("ann@x-unread", store::Value(store::Value::List{std::make_shared<UnreadChat>("12", 1)}));
    }
    reopen();
    // Opened again because the chat's references name this box, and recordsAs below fetches the
    // messages from it.
    store_->openBox("chat-messages");
    auto& chats = store_->openBox("chats");
    const auto state = store::RecordBox<ChatState>(chats).get("12-ann@x");
    ASSERT_TRUE(state);
    EXPECT_EQ(state->lastReadMessage, "m1");
    EXPECT_EQ(state->unreadMessageCount, 1);
    EXPECT_TRUE(state->messageHistory.empty());
    EXPECT_FALSE(state->windowController);
    const auto stored = state->persistentMessageHistory->recordsAs<ChatMessage>();
    ASSERT_EQ(stored.size(), 1u);
    // The last three digits are 000 where the message had 456, as the store keeps milliseconds.
    EXPECT_EQ(stored[0]->created.time_since_epoch(), microseconds(1714968489123000));
    EXPECT_EQ(stored[0]->messageType, MessageType::remote);
    EXPECT_EQ(stored[0]->messageForUI, remoteMessage().messageForUI);
    const auto unread = chats.get("ann@x-unread").as<store::Value::List>();
    EXPECT_EQ(*unread.at(0).asRecord<UnreadChat>(), UnreadChat("12", 1));
}

TEST_F(ChatStoredForms, AnyDirectionByteButTwoReadsAsLocal) {
    for (std::uint8_t byte : {0, 1, 3}) {
        Bytes body = store::textKey("t");
        // The record is written by hand so that the test can choose the direction byte itself.
        append(body, {32 + 6, byte});
        store::writeFile(folder_ / "kinds.cbox", store::frame(body));
        // A new store for each byte, so the value comes from the file just written.
        reopen();
        auto& box = store_->openBox("kinds");
        EXPECT_EQ(box.get("t").asRecord<StoredMessageType>()->value, MessageType::local) << int(byte);
        // Closed before the next round writes the same file again.
        store_->closeBox("kinds");
    }
}

}  // namespace
}  // namespace corvala
