// Operations of an open box: reads, writes, automatic keys, listeners and a
// write that fails.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "tests/app/core/box_store/store_test_support.h"

namespace store {
namespace {

using ::testing::ElementsAre;

class BoxTest : public ::testing::Test {
protected:
    // Destroys the old store before making the new one; a plain assignment would build the second
    // while the first still had the box open. box_ refers into the old store and must not be used
    // afterwards.
    Box& reopen() {
        store_.reset();
        store_ = std::make_unique<BoxStore>(folder_.path());
        return store_->openBox("box");
    }

    // The order of these members matters: the store needs the folder and box_ needs the store.
    // Destruction runs backwards, so the box is closed before its folder is removed.
    TempFolder folder_;
    std::unique_ptr<BoxStore> store_ = std::make_unique<BoxStore>(folder_.path());
    Box& box_ = store_->openBox("box");
};

TEST_F(BoxTest, ChangesSurviveReopening) {
    box_.put("a", 1);
    // Replaces "a" within a batch; after reopening only 11 may be left of it.
    box_.putAll({{"b", "two"}, {"c", Value::IntList{3}}, {"a", 11}});
    box_.remove("b");
    box_.removeAll({"missing"});
    EXPECT_EQ(box_.get("missing", "fallback"), Value("fallback"));

    Box& box = reopen();
    EXPECT_THAT(box.keys(), ElementsAre(Key("a"), Key("c")));
    EXPECT_EQ(box.get("a"), Value(11));
    EXPECT_EQ(box.get("c"), Value(Value::IntList{3}));
    EXPECT_FALSE(box.containsKey("b"));
}

TEST_F(BoxTest, DeletingAMissingKeyWritesNothing) {
    box_.put("a", 1);
    auto size = std::filesystem::file_size(folder_ / "box.cbox");
    box_.remove("b");
    // The second "a" is already missing when its turn comes, so one frame is written: 4 bytes of
    // length, 3 of key and 4 of checksum make 11.
    box_.removeAll({"a", "a"});
    EXPECT_EQ(std::filesystem::file_size(folder_ / "box.cbox"), size + 11) << "one deletion frame for \"a\"";
}

TEST_F(BoxTest, AutomaticKeysAreNeverReusedWithinARun) {
    EXPECT_EQ(box_.add("first"), 0u);
    EXPECT_THAT(box_.addAll({"second", "third"}), ElementsAre(1u, 2u));
    box_.remove(2);
    EXPECT_EQ(box_.add("fourth"), 3u) << "the deleted key 2 is not given again";
    // A key given by hand moves the counter too: after 10 the next automatic key is 11, even
    // though 10 is deleted again at once.
    box_.put(10, "ten");
    box_.remove(10);
    EXPECT_EQ(box_.add("fifth"), 11u) << "the largest key seen counts, deleted or not";

    Box& box = reopen();
    EXPECT_EQ(box.add("sixth"), 12u) << "deletion frames in the file count too";
}

TEST_F(BoxTest, ClearEmptiesTheFileAndTheIndex) {
    box_.putAll({{"a", 1}, {"b", 2}});
    box_.clear();
    EXPECT_TRUE(box_.isEmpty());
    EXPECT_EQ(std::filesystem::file_size(folder_ / "box.cbox"), 0u);
    // Writing after a clear must start at the beginning of the emptied file, and the reopened box
    // must find only this entry.
    box_.put("c", 3);
    EXPECT_THAT(reopen().keys(), ElementsAre(Key("c")));
}

TEST_F(BoxTest, ListenersHearChangesOfTheirKeysAfterTheyAreWritten) {
    std::vector<std::string> all, onlyA;
    auto allSubscription = box_.watch([&](const BoxEvent& event) {
        // Reads the box from inside the callback, which shows that the index already holds the
        // change when the listener is called.
        EXPECT_EQ(box_.get(event.key, "gone"), event.deleted ? Value("gone") : event.value);
        all.push_back(event.key.text() + (event.deleted ? " deleted" : " = " + event.value.asText()));
    });
    // The list of keys limits this listener to "a".
    auto aSubscription = box_.watch([&](const BoxEvent& event) { onlyA.push_back(event.key.text()); }, {"a"});

    box_.putAll({{"a", "1"}, {"b", "2"}});
    box_.remove("a");
    aSubscription.cancel();
    box_.put("a", "3");
    // clear reports a deletion for each entry it drops, here "a" and then "b". The cancelled
    // listener hears neither this nor the put before it.
    box_.clear();

    EXPECT_THAT(all, ElementsAre("a = 1", "b = 2", "a deleted", "a = 3", "a deleted", "b deleted"));
    EXPECT_THAT(onlyA, ElementsAre("a", "a"));
}

TEST_F(BoxTest, ListenerMayWriteAndCancelDuringANotification) {
    // Declared before the callback so that the callback can cancel its own subscription through
    // the reference.
    Subscription subscription;
    int calls = 0;
    subscription = box_.watch([&](const BoxEvent& event) {
        ++calls;
        subscription.cancel();
        // Writes to the box while putAll is still notifying. The listener is cancelled by then, so
        // neither "b" nor "echo" reaches it and calls stays at 1.
        if (event.key == Key("a")) box_.put("echo", event.value);
    });
    box_.putAll({{"a", 1}, {"b", 2}});
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(box_.get("echo"), Value(1));
}

TEST_F(BoxTest, FailedWriteChangesNeitherIndexNorFile) {
    box_.put("a", "kept");
    auto size = std::filesystem::file_size(folder_ / "box.cbox");
    std::vector<std::string> heard;
    auto subscription = box_.watch([&](const BoxEvent& event) { heard.push_back(event.key.text()); });

    // A file-size limit makes the next write fail the way a full disk does.
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    // With SIGXFSZ ignored, going over the limit makes the write fail with an error; by default
    // the signal would end the test process.
    rlimit previous{};
    ::getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    // Leaves room for 5 more bytes, fewer than the batch needs, so the write can stop in the
    // middle of a frame and the store has to take that part back.
    limited.rlim_cur = size + 5;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    // errorOf catches the StoreError, so the lines that restore the limit and the handler are
    // reached. Both apply to the whole process and would disturb later tests.
    std::string error = errorOf([&] { box_.putAll({{"a", "replaced"}, {"b", "new"}}); });
    ::setrlimit(RLIMIT_FSIZE, &previous);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_THAT(error, ::testing::StartsWith("Could not write"));
    EXPECT_EQ(box_.get("a"), Value("kept"));
    EXPECT_FALSE(box_.containsKey("b"));
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(std::filesystem::file_size(folder_ / "box.cbox"), size) << "no partial frame is left";

    // The box must stay usable after the failure, and the new frame must follow the last good one
    // to be readable on reopening.
    box_.put("b", "after");
    Box& box = reopen();
    EXPECT_EQ(box.get("a"), Value("kept"));
    EXPECT_EQ(box.get("b"), Value("after"));
}

TEST_F(BoxTest, BadKeysAndNamesAreRefused) {
    // A text key's size is stored in one byte, so 256 is the first size that does not fit.
    EXPECT_EQ(errorOf([&] { box_.put(std::string(256, 'k'), 1); }),
              "Text keys must be at most 255 bytes of UTF-8.");
    EXPECT_EQ(errorOf([&] { box_.put(-1, 1); }), "Integer keys need to be in the range 0 - 0xFFFFFFFF.");
    // 2^32 is one more than the four bytes of an integer key can hold.
    EXPECT_EQ(errorOf([&] { box_.put(std::int64_t{1} << 32, 1); }),
              "Integer keys need to be in the range 0 - 0xFFFFFFFF.");
    for (const char* name : {"../escape", "a/b", ".hidden", ""}) {
        EXPECT_EQ(errorOf([&] { store_->openBox(name); }), "Invalid box name \"" + std::string(name) + "\".");
    }
    // Compares addresses: the second opening returns the box already open, not another one on the
    // same file.
    EXPECT_EQ(&store_->openBox("BOX"), &box_) << "names are lower-cased";
}

TEST_F(BoxTest, ClosedBoxRefusesWork) {
    store_->closeBox("box");
    EXPECT_FALSE(std::filesystem::exists(folder_ / "box.lock"));
    // Asks the store by name, since box_ must not be relied on once its box is closed.
    EXPECT_EQ(errorOf([&] { store_->box("box"); }), "Box not found. Did you forget to call openBox()?");
}

}  // namespace
}  // namespace store
