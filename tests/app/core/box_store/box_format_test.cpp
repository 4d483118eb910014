// The bytes of box files: frames, keys and every kind of typed value, checked
// against files written by an independent generator (golden/make_golden.py).
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "app/core/box_store/store_error.h"
#include "tests/app/core/box_store/store_test_support.h"

namespace store {
namespace {

using ::testing::ElementsAre;

// The operations of golden/make_golden.py's TYPED_VALUES, in the same order.
std::vector<std::pair<Key, std::optional<Value>>> typedValueOperations() {
    // A Value() is a stored null while std::nullopt stands for a deletion, so "nothing" is first
    // written as null and later removed. The repeated "lang" checks that the later value wins.
    return {
        {"lang", Value("ru")},
        {"awaySecs", Value(320)},
        {"volume", Value(0.75)},
        {"presence", Value(true)},
        {"proxies", Value(Value::TextList{"sip:a.example", "sip:b.example;transport=tcp"})},
        {"favs", Value(Value::IntList{3, 1, 2})},
        {"nothing", Value()},
        {7, Value(Value::Bytes{0, 1, 255})},
        {"reals", Value(Value::RealList{1.5, -2.0})},
        {"flags", Value(Value::BoolList{true, false})},
        {"mixed", Value(Value::List{1, "x", Value(), Value(Value::BoolList{true})})},
        {"map", Value(Value::Map{{"a", 1}, {2, "b"}})},
        {"when", Value(DateTime{.millisecondsSinceEpoch = 1700000000123, .isUtc = true})},
        {"old", Value(DateTime{.millisecondsSinceEpoch = 1600000000000, .isUtc = false, .withoutZone = true})},
        {"big", Value(BigInteger{"-123456789012345678901234567890"})},
        {"refs", Value(ReferenceList("chat-messages", {1, "k"}))},
        {"привет", Value("мир")},
        {"lang", Value("en")},
        {"nothing", std::nullopt},
        {7, std::nullopt},
    };
}

TEST(BoxFormat, GoldenFileReadsBackEveryValue) {
    TempFolder folder;
    // Opens a copy, because the store creates files such as the lock beside the box it opens.
    std::filesystem::copy_file(goldenFile("typed_values.cbox"), folder / "golden.cbox");
    BoxStore store(folder.path());
    Box& box = store.openBox("golden");

    // Replays the operations the way a reader of the file must: a later put replaces, a deletion
    // erases. The puts name 17 different keys and two of them are deleted again, so 15 entries are
    // expected.
    std::map<Key, Value> expected;
    for (auto& [key, value] : typedValueOperations()) {
        if (value) expected.insert_or_assign(key, *value);
        else expected.erase(key);
    }
    ASSERT_EQ(box.length(), expected.size());
    for (const auto& [key, value] : expected) EXPECT_EQ(box.get(key), value) << key.toString();
    // Opening and reading must leave the bytes alone, even though the file still holds replaced
    // and deleted entries.
    EXPECT_EQ(readFile(folder / "golden.cbox"), readFile(goldenFile("typed_values.cbox")));
}

TEST(BoxFormat, WritingTheGoldenOperationsReproducesTheFileByteForByte) {
    TempFolder folder;
    {
        // The store is destroyed at the end of this block, so the comparison sees the file as
        // closing leaves it.
        BoxStore store(folder.path());
        Box& box = store.openBox("golden");
        // The order matters: the file is a log in which replaced values and deletions keep their
        // own frames, so another order would give other bytes for the same final entries.
        for (auto& [key, value] : typedValueOperations()) {
            if (value) box.put(key, *value);
            else box.remove(key);
        }
    }
    EXPECT_EQ(readFile(folder / "golden.cbox"), readFile(goldenFile("typed_values.cbox")));
}

TEST(BoxFormat, FramesHaveTheDocumentedBytes) {
    TempFolder folder;
    BoxStore store(folder.path());
    Box& box = store.openBox("frames");
    box.put("lang", "ru");
    Bytes file = readFile(folder / "frames.cbox");
    // 21 bytes are 4 of length, 6 of key (type 1, size 4, "lang"), 7 of value (type 4, a four-byte
    // size of 2, "ru") and 4 of checksum. The length in front counts the whole frame, itself and
    // the checksum included.
    ASSERT_EQ(file.size(), 21u);
    EXPECT_EQ(Bytes(file.begin(), file.begin() + 17),
              (Bytes{21, 0, 0, 0, 1, 4, 'l', 'a', 'n', 'g', 4, 2, 0, 0, 0, 'r', 'u'}));
    // Strips the length and the checksum and frames the body again with the helper, which checks
    // the last four bytes without spelling out a CRC here.
    EXPECT_EQ(file, frame(Bytes(file.begin() + 4, file.end() - 4)));

    box.put(5, 1);
    box.remove(5);
    file = readFile(folder / "frames.cbox");
    // A deletion is a frame with a key and no value. The integer key takes 5 bytes: type 0 and
    // four bytes with the lowest first.
    Bytes deletion(file.end() - 13, file.end());
    EXPECT_EQ(deletion, frame({0, 5, 0, 0, 0})) << "an integer-key deletion is 4 + 5 + 4 bytes";
}

TEST(BoxFormat, IntegersTravelAsDoubles) {
    TempFolder folder;
    {
        BoxStore store(folder.path());
        Box& box = store.openBox("numbers");
        // 2^53 + 1 is the first positive integer a double cannot hold; it lies halfway between two
        // doubles and rounds to the even one, 2^53.
        box.put("big", (std::int64_t{1} << 53) + 1);
        box.put("negative", -42);
        // 2^63 - 1 becomes the double 2^63, one more than the type can hold, so reading has to
        // clamp it instead of casting it.
        box.put("max", std::numeric_limits<std::int64_t>::max());
    }
    // A second store has to decode the values from the file, where the rounding shows.
    BoxStore store(folder.path());
    Box& box = store.openBox("numbers");
    EXPECT_EQ(box.get("big"), Value(std::int64_t{1} << 53));
    EXPECT_EQ(box.get("negative"), Value(-42));
    EXPECT_EQ(box.get("max"), Value(std::numeric_limits<std::int64_t>::max())) << "2^63 saturates";
}

TEST(BoxFormat, RecordsRoundTripThroughTheirAdapters) {
    TempFolder folder;
    auto note = std::make_shared<Note>();
    note->text = "hello";
    note->count = 3;
    {
        BoxStore store(folder.path());
        store.registerAdapter(std::make_shared<NoteAdapter>());
        store.registerAdapter(std::make_shared<DirectionAdapter>());
        Box& box = store.openBox("records");
        box.put("note", note);
        box.put("in", std::make_shared<Direction>(true));
        box.put("list", Value::List{std::make_shared<Direction>(false), note});
    }
    Bytes file = readFile(folder / "records.cbox");
    // The key "in" is type 1, size 2 and its text. The value is one type byte, 32 + 6, followed
    // directly by the adapter's single byte, 1 for true, with no field count or field numbers as a
    // Note has.
    Bytes rawByteFrame = frame({1, 2, 'i', 'n', 32 + 6, 1});
    // Searches the whole file because the frames of "note" and "list" surround this one.
    EXPECT_NE(std::search(file.begin(), file.end(), rawByteFrame.begin(), rawByteFrame.end()), file.end())
        << "the raw-byte adapter owns its encoding";

    BoxStore store(folder.path());
    // The adapters must be registered before openBox, since opening already decodes the entries
    // and fails on a type id it does not know.
    store.registerAdapter(std::make_shared<NoteAdapter>());
    store.registerAdapter(std::make_shared<DirectionAdapter>());
    Box& box = store.openBox("records");
    auto read = box.get("note").asRecord<Note>();
    // Stops the test here when the record has another type, before the pointer is used.
    ASSERT_TRUE(read);
    EXPECT_EQ(read->text, "hello");
    EXPECT_EQ(read->count, 3);
    EXPECT_TRUE(box.get("in").asRecord<Direction>()->incoming);
    // A named Value keeps the list alive for as long as the reference below points into it.
    Value listValue = box.get("list");
    const auto& list = listValue.as<Value::List>();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_FALSE(list[0].asRecord<Direction>()->incoming);
    EXPECT_EQ(list[1].asRecord<Note>()->text, "hello");
}

TEST(BoxFormat, MissingOptionalFieldTakesTheAdaptersDefault) {
    TempFolder folder;
    // Note with only field 0: an older form of the record.
    Bytes value{32 + 0, 1, 0, 4, 2, 0, 0, 0, 'h', 'i'};
    // The value reads as type byte 32, one field, field number 0, then a text of size 2, "hi".
    // Field 1 is absent, so the count of 7 expected below can only come from the adapter.
    Bytes body = textKey("n");
    body.insert(body.end(), value.begin(), value.end());
    writeFile(folder / "old.cbox", frame(body));
    BoxStore store(folder.path());
    store.registerAdapter(std::make_shared<NoteAdapter>());
    auto note = store.openBox("old").get("n").asRecord<Note>();
    EXPECT_EQ(note->text, "hi");
    EXPECT_EQ(note->count, 7);
}

TEST(BoxFormat, KeysOrderIntegersFirstThenTextsByUtf16CodeUnits) {
    TempFolder folder;
    BoxStore store(folder.path());
    Box& box = store.openBox("order");
    // U+1F600 is a surrogate pair in UTF-16 and sorts before U+FF5E there,
    // although its code point is larger.
    for (Key key : {Key("\xEF\xBD\x9E"), Key("b"), Key(10), Key("\xF0\x9F\x98\x80"), Key("a"), Key(2)}) {
        // The keys go in unsorted, so the order below is the box's own work. In UTF-8 the bytes EF
        // and F0 would sort these two symbols the other way round; in UTF-16 the pair starts with
        // D83D, which is below FF5E.
        box.put(key, key.toString());
    }
    EXPECT_THAT(box.keys(), ElementsAre(Key(2), Key(10), Key("a"), Key("b"), Key("\xF0\x9F\x98\x80"),
                                        Key("\xEF\xBD\x9E")));
    // Each value is its key's text, which shows that values() follows the same order as keys().
    EXPECT_EQ(box.values().front(), Value("2"));
}

// body goes between a correct length and a correct checksum; message is only the end of the
// expected error, after the box's name and path.
struct UndecodableFrame {
    const char* name;
    Bytes body;
    const char* message;
    // GoogleTest finds this function by its name and prints the case's name instead of the raw
    // bytes of the struct.
    friend void PrintTo(const UndecodableFrame& c, std::ostream* out) { *out << c.name; }
};

class BoxFormatErrors : public ::testing::TestWithParam<UndecodableFrame> {};

// The checksum is right here, so the content is not a torn tail: the opening must fail and leave
// the file whole, where a damaged tail would be cut and the box opened.
TEST_P(BoxFormatErrors, ValidFrameWithUndecodableContentFailsTheOpening) {
    TempFolder folder;
    // A readable entry, "a" = true, comes first, so the failure happens after part of the file has
    // been accepted.
    Bytes good = frame({1, 1, 'a', 3, 1});
    Bytes file = good;
    Bytes bad = frame(GetParam().body);
    file.insert(file.end(), bad.begin(), bad.end());
    writeFile(folder / "bad.cbox", file);
    BoxStore store(folder.path());
    // Only type byte 32 is known here, which leaves 33 free for the unregistered case.
    store.registerAdapter(std::make_shared<NoteAdapter>());
    EXPECT_EQ(errorOf([&] { store.openBox("bad"); }), "The box \"bad\" in " + (folder / "bad.cbox").string() +
                                                          " holds an entry that cannot be read: " + GetParam().message);
    EXPECT_FALSE(store.isBoxOpen("bad"));
    EXPECT_EQ(readFile(folder / "bad.cbox"), file) << "nothing is cut or lost";
    EXPECT_FALSE(std::filesystem::exists(folder / "bad.lock")) << "the lock is given up";
}

// Builds the key "n" with depth lists inside each other, each being type 10 and a four-byte count
// of 1, around a null. nested(2) is 1 1 'n', twice 10 1 0 0 0, then 0.
Bytes nested(int depth) {
    Bytes body{1, 1, 'n'};
    for (int i = 0; i < depth; ++i) body.insert(body.end(), {10, 1, 0, 0, 0});
    body.push_back(0);
    return body;
}

// The huge counts must be checked against the bytes left before memory is reserved: errorOf
// catches only StoreError, so an allocation failure would escape it. MissingRequiredField carries
// only field 1, a number. The eight bytes of NaNInteger, lowest first, are 0x7FF8000000000000, a
// quiet NaN.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoxFormatErrors,
    ::testing::Values(
        UndecodableFrame{"UnknownKeyType", {2, 0}, "Unsupported key type. Frame might be corrupted."},
        UndecodableFrame{"UnknownValueType", {1, 1, 'v', 13},
                         "Cannot read, unknown typeId: 13. Did you forget to register an adapter?"},
        UndecodableFrame{"UnregisteredAdapter", {1, 1, 'v', 33, 0},
                         "Cannot read, unknown typeId: 33. Did you forget to register an adapter?"},
        UndecodableFrame{"TextPastTheFrame", {1, 1, 'v', 4, 9, 0, 0, 0, 'a'}, "Not enough bytes available."},
        UndecodableFrame{"HugeListCount", {1, 1, 'v', 10, 0xFF, 0xFF, 0xFF, 0xFF}, "Not enough bytes available."},
        UndecodableFrame{"HugeIntegerListCount", {1, 1, 'v', 6, 0xFF, 0xFF, 0xFF, 0x7F, 0, 0},
                         "Not enough bytes available."},
        UndecodableFrame{"HugeMapCount", {1, 1, 'v', 11, 0xFF, 0xFF, 0xFF, 0xFF, 0}, "Not enough bytes available."},
        UndecodableFrame{"KeyPastTheFrame", {1, 200, 'k'}, "Not enough bytes available."},
        UndecodableFrame{"MissingRequiredField", {1, 1, 'v', 32, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
                         "Field 0 of Note is missing."},
        UndecodableFrame{"NaNInteger", {1, 1, 'v', 1, 0, 0, 0, 0, 0, 0, 0xF8, 0x7F},
                         "An integer in the box is not a finite number."},
        UndecodableFrame{"BadBigInteger", {1, 1, 'v', 17, 2, '1', 'x'},
                         "A big integer in the box is not a decimal number."},
        UndecodableFrame{"TooDeep", nested(200), "Values are nested too deeply."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(BoxFormat, AdapterRegistrationRefusesBadTypeIds) {
    // Inherits everything but the type id, so the id alone decides whether the registration is
    // accepted.
    struct Numbered : NoteAdapter {
        explicit Numbered(int id) : id(id) {}
        int typeId() const override { return id; }
        int id;
    };
    TypeRegistry registry;
    // The highest id that is accepted. Record type bytes are written above as 32 plus a number,
    // and 32 + 223 = 255 is the last that fits in one byte.
    registry.registerAdapter(std::make_shared<Numbered>(223));
    EXPECT_EQ(errorOf([&] { registry.registerAdapter(std::make_shared<Numbered>(224)); }),
              "TypeId 224 not allowed.");
    EXPECT_EQ(errorOf([&] { registry.registerAdapter(std::make_shared<Numbered>(-1)); }), "TypeId -1 not allowed.");
    EXPECT_EQ(errorOf([&] { registry.registerAdapter(std::make_shared<Numbered>(223)); }),
              "There is already a TypeAdapter for typeId 223.");
}

TEST(BoxFormat, WritingARecordWithoutAdapterIsRefusedAndChangesNothing) {
    TempFolder folder;
    BoxStore store(folder.path());
    Box& box = store.openBox("plain");
    // The value must be encoded before anything is stored: the key stays absent and the new box's
    // file keeps its 0 bytes.
    EXPECT_EQ(errorOf([&] { box.put("x", std::make_shared<Note>()); }),
              "Cannot write, unknown type: Note. Did you forget to register an adapter?");
    EXPECT_FALSE(box.containsKey("x"));
    EXPECT_EQ(std::filesystem::file_size(folder / "plain.cbox"), 0u);
}

}  // namespace
}  // namespace store
