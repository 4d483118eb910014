// The main window's box set in a temporary XDG_DATA_HOME: folders, the key
// file, the seven boxes in order, and what a changed key or a box held by
// another process does to the start.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>

#include "app/core/storage/app_boxes.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/data_home.h"

namespace corvala {
namespace {

using store::errorOf;
using store::readFile;
using store::TempFolder;
using store::writeFile;
using test_support::DataHome;

// The members are built from top to bottom, and that order matters: the temporary folder comes
// first, then the data home made from its path, then AppData::init(), which must already find that
// home in place. If init() ran earlier, the tests would work on the real user's folders.
class AppBoxesTest : public ::testing::Test {
protected:
    std::filesystem::path keyFile() const { return folders_.appData / AppBoxes::keyFileName; }
    std::filesystem::path boxFile(std::string_view name) const {
        return folders_.appDatabase / (std::string(name) + ".cbox");
    }

    TempFolder home_;
    DataHome dataHome_{home_.path()};
    AppData folders_ = AppData::init();
};

TEST_F(AppBoxesTest, CleanStartCreatesTheFoldersTheKeyFileAndEveryBox) {
    // rfind() with a start position of 0 can match only at the very beginning, so this is a
    // "starts with" check: the data folder must lie under the temporary home.
    EXPECT_EQ(folders_.appData.string().rfind(home_.path().string(), 0), 0u) << folders_.appData;
    EXPECT_TRUE(std::filesystem::is_directory(folders_.appLogs));
    EXPECT_EQ(folders_.appDatabase, folders_.appData / "persist");

    auto boxes = AppBoxes::open(folders_);
    for (auto name : AppBoxes::boxNames) EXPECT_TRUE(std::filesystem::exists(boxFile(name))) << name;
    struct stat status {};
    ASSERT_EQ(::stat(keyFile().c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries, leaving only the permissions:
    // read and write for the owner, nothing for others.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
    EXPECT_EQ(status.st_size, 32);

    boxes->authData().add(std::make_shared<SavedAuthData>("example.nimbo", "pw", std::nullopt, "ivanov"));
    auto key = readFile(keyFile());
    // The first set is closed before the folder is opened again, so the login read below has to
    // come from the file and not from memory.
    boxes.reset();
    boxes = AppBoxes::open(folders_);
    EXPECT_EQ(readFile(keyFile()), key) << "the key is made once";
    EXPECT_EQ(boxes->authData().get(0)->username, "ivanov");
}

TEST_F(AppBoxesTest, BoxesOpenInOrderAndAFailureLeavesNoneOpen) {
    // Another process holding "user_subs" stops the start at the fourth box.
    std::filesystem::create_directories(folders_.appDatabase);
    // A flock() lock belongs to the open file description, so this descriptor conflicts with a
    // separate open() of the same lock file even inside one process. That lets the test play the
    // other process without starting one.
    int held = ::open((folders_.appDatabase / "user_subs.lock").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);

    EXPECT_EQ(errorOf([&] { AppBoxes::open(folders_); }), "The box \"user_subs\" is open in another process.");
    ::close(held);
    // The three boxes ahead of "user_subs" were opened, and their files stay on disk. The three
    // checked next were not reached, so they have no file.
    for (auto name : {"settings", "codecs", "auth_data"}) EXPECT_TRUE(std::filesystem::exists(boxFile(name))) << name;
    for (auto name : {"user_devs", "chats", "chat-messages"}) {
        EXPECT_FALSE(std::filesystem::exists(boxFile(name))) << name;
    }
    // The missing lock files show that the boxes already opened were closed again when the fourth
    // failed.
    for (auto name : {"settings", "codecs", "auth_data"}) {
        EXPECT_FALSE(std::filesystem::exists(folders_.appDatabase / (std::string(name) + ".lock"))) << name;
    }
    // Closing the descriptor released the lock, so a second try succeeds over the files that the
    // failed start left behind.
    EXPECT_NO_THROW(AppBoxes::open(folders_));
}

TEST_F(AppBoxesTest, AnEntryOfANewerBuildStopsTheStartNamingItsBoxAndFile) {
    // The returned set is dropped at the end of the statement, which closes the boxes; only the
    // files on disk are wanted here.
    AppBoxes::open(folders_);
    // The last byte, 200, is the type id that the expected message reports, one that no registered
    // adapter handles.
    writeFile(boxFile("chats"), store::frame({1, 1, 'x', 200}));
    EXPECT_EQ(errorOf([&] { AppBoxes::open(folders_); }),
              "The box \"chats\" in " + boxFile("chats").string() +
                  " holds an entry that cannot be read: Cannot read, unknown typeId: 200. Did you forget to register "
                  "an adapter?");
}

TEST_F(AppBoxesTest, AnotherKeyEmptiesOnlyTheSavedLogins) {
    {
        // The inner block closes the boxes before their files are read and the key is replaced.
        auto boxes = AppBoxes::open(folders_);
        boxes->settings().put("lang", "ru");
        boxes->codecs().add(std::make_shared<AppCodec>("opus/48000/2", "Opus", 7, 0));
        boxes->authData().add(std::make_shared<SavedAuthData>("example.nimbo", "pw", std::nullopt, "ivanov"));
    }
    auto encrypted = readFile(boxFile("auth_data"));
    // The new key still has 32 bytes, so it passes as a whole key file and only fails to match the
    // stored logins. A wrong length is a different case, which stops the start.
    writeFile(keyFile(), std::vector<std::uint8_t>(32, 7));

    auto boxes = AppBoxes::open(folders_);
    EXPECT_EQ(boxes->authData().length(), 0u);
    // The logins that the new key cannot read are set aside byte for byte in a backup, not thrown
    // away.
    EXPECT_EQ(readFile(folders_.appDatabase / "auth_data.cbox.bak"), encrypted);
    EXPECT_EQ(boxes->settings().get("lang"), store::Value("ru"));
    EXPECT_EQ(boxes->codecs().get(0)->codecId, "opus/48000/2");
}

TEST_F(AppBoxesTest, KeyFileIsKeptPrivateAndADamagedOneStopsTheStart) {
    AppBoxes::open(folders_);
    ASSERT_EQ(::chmod(keyFile().c_str(), 0644), 0);
    // This opening has to tighten the mode from 0644 back to 0600 by itself.
    AppBoxes::open(folders_);
    struct stat status {};
    ASSERT_EQ(::stat(keyFile().c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    // One byte short of the 32 that a key file holds.
    writeFile(keyFile(), std::vector<std::uint8_t>(31, 1));
    EXPECT_THAT(errorOf([&] { AppBoxes::open(folders_); }), ::testing::HasSubstr("is damaged"));
    EXPECT_EQ(readFile(keyFile()).size(), 31u) << "a damaged key file is not replaced";
}

TEST(AppDataJson, RoundTripsWithoutCreatingAnything) {
    auto json = nlohmann::ordered_json::parse(
        R"({"appData":"/nowhere/corvala","appLogs":"/nowhere/corvala/logs","appDatabase":"/nowhere/corvala/persist"})");
    AppData folders = AppData::fromJson(json);
    EXPECT_EQ(folders.appLogs, std::filesystem::path("/nowhere/corvala/logs"));
    // ordered_json keeps the order of its keys and compares it too, so toJson() must write the
    // three folders in the same order as the text above.
    EXPECT_EQ(folders.toJson(), json);
    EXPECT_FALSE(std::filesystem::exists("/nowhere"));
}

}  // namespace
}  // namespace corvala
