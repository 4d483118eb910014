// Damaged box files: a torn or corrupted tail is cut after a .bak copy is
// kept, and an interrupted compaction is cleaned up or completed.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/app/core/box_store/store_test_support.h"

namespace store {
namespace {

using ::testing::ElementsAre;

// Three frames: "a" = 1, "b" = 2, "c" = 3.
Bytes threeFrames(std::vector<std::size_t>* ends = nullptr) {
    // Each frame has 17 bytes: 4 of length, 3 of key, 6 of value (type 4, a four-byte size of 1,
    // one digit) and 4 of checksum. The ends are therefore 17, 34 and 51. The digit follows from
    // the key: 'b' - 'a' + '1' is '2'.
    Bytes file;
    for (char key : {'a', 'b', 'c'}) {
        Bytes one = frame({1, 1, static_cast<std::uint8_t>(key), 4, 1, 0, 0, 0, static_cast<std::uint8_t>(key - 'a' + '1')});
        file.insert(file.end(), one.begin(), one.end());
        if (ends) ends->push_back(file.size());
    }
    return file;
}

// Drops the last `count` bytes. (erase rather than resize: g++ 12 cannot
// tell that resize only shrinks here and warns of a 2^64-byte fill.)
void cut(Bytes& file, std::size_t count) {
    // count must not be larger than the file, or the iterator would point before its start.
    file.erase(file.end() - static_cast<std::ptrdiff_t>(count), file.end());
}

// apply changes the file in place and may touch only the last 17-byte frame, because the test
// expects "a" and "b" to survive each case.
struct Damage {
    const char* name;
    std::function<void(Bytes&)> apply;
    friend void PrintTo(const Damage& c, std::ostream* out) { *out << c.name; }
};

class BoxRecovery : public ::testing::TestWithParam<Damage> {};

TEST_P(BoxRecovery, DamagedLastFrameIsCutAndEarlierEntriesSurvive) {
    TempFolder folder;
    std::vector<std::size_t> ends;
    Bytes file = threeFrames(&ends);
    GetParam().apply(file);
    writeFile(folder / "box.cbox", file);

    StoreWithConsole opened(folder.path());
    Box& box = opened.store.openBox("box");
    EXPECT_THAT(box.keys(), ElementsAre(Key("a"), Key("b")));
    EXPECT_THAT(opened.console, ElementsAre("Recovering corrupted box."));
    // The file must end exactly after the second frame, at byte 34.
    EXPECT_EQ(std::filesystem::file_size(folder / "box.cbox"), ends[1]);
    EXPECT_EQ(readFile(folder / "box.cbox.bak"), file) << "the damaged file is kept as it was";

    // A new frame has to follow the cut directly. If remains of the damage were left in between,
    // the second opening would have to recover again and its console would not be empty.
    box.put("d", "4");
    // Closes the first store before another one opens the same box.
    opened.store.close();
    StoreWithConsole again(folder.path());
    EXPECT_THAT(again.store.openBox("box").keys(), ElementsAre(Key("a"), Key("b"), Key("d")));
    EXPECT_TRUE(again.console.empty());
}

// Cutting 3 bytes leaves 14 of the last frame's 17; cutting 15 leaves 2 of its 4 length bytes. The
// last byte belongs to the checksum, and the fifth from the end is the digit of the value, just
// before the checksum.
INSTANTIATE_TEST_SUITE_P(Cases, BoxRecovery,
                         ::testing::Values(Damage{"TornInsideTheFrame", [](Bytes& f) { cut(f, 3); }},
                                           Damage{"TornInsideTheLength", [](Bytes& f) { cut(f, 15); }},
                                           Damage{"FlippedChecksum", [](Bytes& f) { f.back() ^= 1; }},
                                           Damage{"FlippedValue", [](Bytes& f) { f[f.size() - 5] ^= 1; }},
                                           Damage{"LengthBelowEight",
                                                  [](Bytes& f) {
                                                      // Replaces the last frame with 13 bytes whose length
                                                      // says 7, less than the 8 that the length and the
                                                      // checksum take by themselves.
                                                      cut(f, 17);
                                                      f.insert(f.end(), {7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
                                                  }},
                                           Damage{"LengthPastTheEnd",
                                                  [](Bytes& f) {
                                                      // The same 13 bytes with a length of 255, far more
                                                      // than the file has left.
                                                      cut(f, 17);
                                                      f.insert(f.end(), {0xFF, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
                                                  }}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BoxRecoveryFiles, EachRecoveryKeepsTheEarlierCopiesUpToFive) {
    TempFolder folder;
    std::vector<Bytes> damaged;
    // Seven recoveries are two more than the five copies kept, so the oldest two must disappear.
    for (int recovery = 0; recovery < 7; ++recovery) {
        // One whole frame and a torn tail one byte longer each time, so that
        // every damaged file differs.
        Bytes file = frame({1, 1, 'n', 1, 0, 0, 0, 0, 0, 0, 0xF0, 0x3F});
        // The first round adds one stray byte and the seventh adds seven.
        for (int i = 0; i <= recovery; ++i) file.push_back(0xEE);
        writeFile(folder / "box.cbox", file);
        damaged.push_back(file);
        // This store is destroyed at the end of each round, which closes the box before the next
        // round overwrites its file.
        StoreWithConsole opened(folder.path());
        opened.store.openBox("box");
        ASSERT_THAT(opened.console, ElementsAre("Recovering corrupted box.")) << "recovery " << recovery;
    }

    // Newest first: ".bak" is the last recovery's file, ".bak.4" the fifth last.
    const std::vector<std::string> copies = {"box.cbox.bak", "box.cbox.bak.1", "box.cbox.bak.2", "box.cbox.bak.3",
                                             "box.cbox.bak.4"};
    for (std::size_t age = 0; age < copies.size(); ++age) {
        // With seven files, age 0 is damaged[6] and age 4 is damaged[2]; damaged[0] and damaged[1]
        // have no copy left.
        EXPECT_EQ(readFile(folder / copies[age]), damaged[damaged.size() - 1 - age]) << copies[age];
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "box.cbox.bak.5")) << "the oldest copies are dropped";
}

TEST(BoxRecoveryFiles, LeftoverCompactionFileBesideTheDataFileIsDeleted) {
    TempFolder folder;
    writeFile(folder / "box.cbox", threeFrames());
    // The key "z" occurs only in the leftover, so it would show up among the keys if that file
    // were read.
    writeFile(folder / "box.cboxc", frame({1, 1, 'z', 0}));
    StoreWithConsole opened(folder.path());
    EXPECT_THAT(opened.store.openBox("box").keys(), ElementsAre(Key("a"), Key("b"), Key("c")));
    EXPECT_FALSE(std::filesystem::exists(folder / "box.cboxc"));
    // The data file is whole, so this clean-up is no recovery and prints nothing.
    EXPECT_TRUE(opened.console.empty());
}

TEST(BoxRecoveryFiles, CompactionFileWithoutDataFileBecomesTheDataFile) {
    TempFolder folder;
    // This is the state after an interruption between removing the old data file and putting the
    // compacted one in its place: the entries exist only here and must not be deleted as a
    // leftover.
    writeFile(folder / "box.cboxc", threeFrames());
    StoreWithConsole opened(folder.path());
    EXPECT_THAT(opened.store.openBox("box").keys(), ElementsAre(Key("a"), Key("b"), Key("c")));
    EXPECT_THAT(opened.console, ElementsAre("Restoring compacted file."));
    EXPECT_FALSE(std::filesystem::exists(folder / "box.cboxc"));
    // The bytes are taken over as they are, not written anew from the entries.
    EXPECT_EQ(readFile(folder / "box.cbox"), threeFrames());
}

}  // namespace
}  // namespace store
