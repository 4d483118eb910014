// When a box compacts its file, and that compaction keeps every live value.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "tests/app/core/box_store/store_test_support.h"

namespace store {
namespace {

struct Threshold {
    int live;
    int obsolete;
    bool compacts;
    friend void PrintTo(const Threshold& c, std::ostream* out) {
        *out << c.obsolete << " obsolete / " << c.live << " live";
    }
};

class BoxCompaction : public ::testing::TestWithParam<Threshold> {};

// Fills a box with live entries and obsolete frames, then makes one more
// write and sees whether the file shrank to its live frames.
TEST_P(BoxCompaction, CompactsAfterAWriteOnlyAboveTheThreshold) {
    auto [live, obsolete, compacts] = GetParam();
    TempFolder folder;
    BoxStore store(folder.path());
    Box& box = store.openBox("box");
    std::vector<std::pair<Key, Value>> entries;
    for (int i = 0; i < live; ++i) entries.emplace_back(i, "value " + std::to_string(i));
    box.putAll(entries);
    // obsolete - 1 replacements here; the write under test adds the last.
    for (int i = 0; i < obsolete - 1; ++i) box.put(i % live, "value " + std::to_string(i % live));
    auto before = std::filesystem::file_size(folder / "box.cbox");

    box.put(0, "value 0");

    auto after = std::filesystem::file_size(folder / "box.cbox");
    if (compacts) {
        EXPECT_LT(after, before);
        store.close();
        BoxStore reopened(folder.path());
        Box& again = reopened.openBox("box");
        ASSERT_EQ(again.length(), static_cast<std::size_t>(live));
        for (int i = 0; i < live; ++i) EXPECT_EQ(again.get(i), Value("value " + std::to_string(i)));
        EXPECT_EQ(std::filesystem::file_size(folder / "box.cbox"), after) << "nothing to recover";
    } else {
        EXPECT_GT(after, before);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BoxCompaction,
                         ::testing::Values(Threshold{100, 61, true}, Threshold{100, 60, false},
                                           Threshold{500, 70, false}, Threshold{400, 61, true}));

TEST(BoxCompactionEdges, BoxWithNoLiveEntriesCompactsToAnEmptyFile) {
    TempFolder folder;
    BoxStore store(folder.path());
    Box& box = store.openBox("box");
    for (int i = 0; i < 61; ++i) box.put(i, i);
    std::vector<Key> keys;
    for (int i = 0; i < 61; ++i) keys.emplace_back(i);
    box.removeAll(keys);
    EXPECT_EQ(std::filesystem::file_size(folder / "box.cbox"), 0u);
    box.put("after", 1);
    EXPECT_EQ(box.get("after"), Value(1));
}

TEST(BoxCompactionEdges, FileShorterThanItsFramesFailsCompactionAndKeepsTheFile) {
    TempFolder folder;
    BoxStore store(folder.path());
    Box& box = store.openBox("box");
    box.put("a", "first");
    box.put("a", "second");
    box.put("b", "third");
    auto size = std::filesystem::file_size(folder / "box.cbox");
    // Something outside the program shortens the file under the open box.
    ASSERT_EQ(::truncate((folder / "box.cbox").c_str(), static_cast<off_t>(size - 2)), 0);

    EXPECT_EQ(errorOf([&] { box.compact(); }), "Could not compact box: Unexpected EOF.");
    EXPECT_EQ(std::filesystem::file_size(folder / "box.cbox"), size - 2);
    EXPECT_FALSE(std::filesystem::exists(folder / "box.cboxc"));
    EXPECT_EQ(box.get("b"), Value("third"));
}

TEST(BoxCompactionEdges, AfterAFailedCompactionTheNextTriesWaitLongerAndLonger) {
    TempFolder folder;
    StoreWithConsole opened(folder.path());
    Box& box = opened.store.openBox("box");
    for (int i = 0; i < 61; ++i) box.put("k", i);
    // Something at the compaction file's path makes every compaction fail
    // after the write itself went through, as a full disk does.
    std::filesystem::create_directories(folder / "box.cboxc" / "blocker");

    for (int i = 0; i < 300; ++i) box.put("k", i);
    const auto failures = opened.console.size();
    EXPECT_GE(failures, 2u);
    EXPECT_LE(failures, 10u) << "not one full compaction per write";
    EXPECT_EQ(box.get("k"), Value(299));

    std::filesystem::remove_all(folder / "box.cboxc");
    const auto full = std::filesystem::file_size(folder / "box.cbox");
    int writes = 0;
    while (std::filesystem::file_size(folder / "box.cbox") >= full && writes < 1000) box.put("k", ++writes);
    EXPECT_LT(writes, 600) << "the box compacts again once it can";
    EXPECT_EQ(opened.console.size(), failures);
}

}  // namespace
}  // namespace store
