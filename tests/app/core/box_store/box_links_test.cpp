// A box never works through a symbolic link or on a file that is not a
// regular one: whatever someone planted at one of its paths, the file it
// points at stays as it was.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/app/core/box_store/store_test_support.h"

namespace store {
namespace {

using ::testing::ElementsAre;

const Bytes victimBytes = {'p', 'r', 'e', 'c', 'i', 'o', 'u', 's'};

// The victim lies in a second folder, outside the store's, so a change to it can only have come
// through a planted link.
class BoxLinks : public ::testing::Test {
protected:
    BoxLinks() { writeFile(victim_, victimBytes); }

    void plantLink(const std::string& name) { std::filesystem::create_symlink(victim_, folder_ / name); }
    std::string refusal(const std::string& name, const std::string& reason) const {
        return "Could not open " + (folder_ / name).string() + ": " + reason;
    }

    TempFolder folder_;
    TempFolder elsewhere_;
    // Must stay below elsewhere_: members are initialised in the order of their declaration, and
    // this path is built from that folder.
    std::filesystem::path victim_ = elsewhere_ / "victim";
};

TEST_F(BoxLinks, LinkAtTheDataOrLockFileOrASpecialDataFileRefusesTheOpening) {
    // Each case names the path, how to plant something there and the reason expected in the
    // message. The third uses a FIFO, which is no link but cannot hold a box either.
    const struct {
        const char* planted;
        std::function<void()> plant;
        const char* reason;
    } cases[] = {
        {"box.cbox", [this] { plantLink("box.cbox"); }, "it is a symbolic link"},
        {"box.lock", [this] { plantLink("box.lock"); }, "it is a symbolic link"},
        {"box.cbox", [this] { ASSERT_EQ(::mkfifo((folder_ / "box.cbox").c_str(), 0600), 0); },
         "it is not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.planted + std::string(" ") + c.reason);
        c.plant();
        BoxStore store(folder_.path());
        EXPECT_EQ(errorOf([&] { store.openBox("box"); }), refusal(c.planted, c.reason));
        EXPECT_FALSE(store.isBoxOpen("box"));
        EXPECT_EQ(readFile(victim_), victimBytes);
        // Removes the link itself and not its target, so the next case meets only its own
        // obstacle.
        std::filesystem::remove(folder_ / c.planted);
    }
}

TEST_F(BoxLinks, LinkAtTheCompactionFileFailsOnlyTheCompaction) {
    StoreWithConsole opened(folder_.path());
    Box& box = opened.store.openBox("box");
    plantLink("box.cboxc");
    // One live entry and 61 replaced ones are enough waste to start a compaction. The single
    // console line shows that its failure is reported while the puts go on, up to the last value,
    // 61.
    for (int i = 0; i < 62; ++i) box.put("k", i);

    EXPECT_THAT(opened.console, ElementsAre(refusal("box.cboxc", "it is a symbolic link")));
    EXPECT_EQ(readFile(victim_), victimBytes);
    EXPECT_FALSE(std::filesystem::is_symlink(folder_ / "box.cbox"));
    EXPECT_EQ(box.get("k"), Value(61));
}

TEST_F(BoxLinks, LinksAtTheBackupsAreMovedAsideNeverWrittenThrough) {
    plantLink("box.cbox.bak");
    Bytes damaged = frame({1, 1, 'a', 3, 1});
    // One stray byte after a whole frame makes the opening recover the box, and so write a backup
    // at the path where the link stands.
    damaged.push_back(0xEE);
    writeFile(folder_ / "box.cbox", damaged);

    StoreWithConsole opened(folder_.path());
    EXPECT_EQ(opened.store.openBox("box").get("a"), Value(true));
    EXPECT_EQ(readFile(victim_), victimBytes);
    // The backup must be a new regular file holding the damaged bytes, with the link gone from
    // that name.
    EXPECT_FALSE(std::filesystem::is_symlink(folder_ / "box.cbox.bak"));
    EXPECT_EQ(readFile(folder_ / "box.cbox.bak"), damaged);
}

}  // namespace
}  // namespace store
