// The program started as a user starts it, in an empty data folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/store/store_test_support.h"
#include "corvala_process.h"

namespace {

using testing::HasSubstr;
using testsupport::CorvalaProcess;

// A file that cannot be opened gives an empty string, so the checks on its content fail instead of
// an exception ending the test.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Starts two processes on one data folder. The first must create its boxes and log there, and the
// second must give up with code 1 without disturbing it.
TEST(MainWindowProcess, StartsWithItsStoreAndLogAndASecondCopyIsRefused) {
    store::test::TempFolder home;
    CorvalaProcess first(home.path());
    // The files are looked at only after this output has appeared, because the process creates
    // them at its own pace.
    ASSERT_TRUE(first.waitForOutput("lang set to ")) << first.errors();

    const auto folder = home.path() / "corvala";
    for (const char* box : {"settings", "codecs", "auth_data", "user_subs", "user_devs", "chats", "chat-messages"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / "persist" / (std::string(box) + ".cbox"))) << box;
    }
    const std::string log = readText(folder / "logs" / "ui-main.log");
    EXPECT_THAT(log, HasSubstr("[E] TIME: "));
    EXPECT_THAT(log, HasSubstr(" initialized window manager\n"));

    // Given the same folder while the first process is still running; with a folder of its own it
    // would have no reason to fail.
    CorvalaProcess second(home.path());
    EXPECT_EQ(second.waitForExit(), 1);
    EXPECT_THAT(second.errors(), HasSubstr("error while loading boxes: "));
    EXPECT_TRUE(first.isRunning());
}

}  // namespace
