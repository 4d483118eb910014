// The program started as a user starts it, in an empty data folder.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "corvala_process.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/loopback_network.h"

namespace {

using testing::HasSubstr;
using testsupport::CorvalaProcess;
using testsupport::mapsOf;

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MainWindowProcess, StartsWithItsStoreAndLogAndASecondCopyIsRefused) {
    store::test::TempFolder home;
    CorvalaProcess first(home.path());
    ASSERT_TRUE(first.waitForOutput("lang set to ")) << first.errors();

    const auto folder = home.path() / "corvala";
    for (const char* box : {"settings", "codecs", "auth_data", "user_subs", "user_devs", "chats", "chat-messages"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / "persist" / (std::string(box) + ".cbox"))) << box;
    }
    const std::string log = readText(folder / "logs" / "ui-main.log");
    EXPECT_THAT(log, HasSubstr("[E] TIME: "));
    EXPECT_THAT(log, HasSubstr(" initialized window manager\n"));

    CorvalaProcess second(home.path());
    EXPECT_EQ(second.waitForExit(), 1);
    EXPECT_THAT(second.errors(), HasSubstr("error while loading boxes: "));
    EXPECT_TRUE(first.isRunning());
}

TEST(MainWindowProcess, ReadsAndWritesASettingThroughTheSettingsOfItsScope) {
    store::test::TempFolder home;
    const auto persist = home.path() / "corvala" / "persist";
    {
        store::BoxStore store(persist);
        store::Box& settings = store.openBox("settings");
        settings.put("autoAnswerSecs", 5);
        settings.put("regExpiresMin", 900);
        settings.put("logLevel", 4);  // info lines too
    }
    {
        CorvalaProcess program(home.path(), {}, {{"CORVALA_TEST_SETTINGS_PROBE", "7"}});
        ASSERT_TRUE(program.waitForOutput("settings probe: autoAnswerSecs was 5 and is 7; the account document's "
                                          "registration expiry is 900 s"))
            << program.errors();
    }
    store::BoxStore store(persist);
    EXPECT_EQ(store.openBox("settings").get("autoAnswerSecs"), store::Value(7));
}

// The first login screen starts the SIP engine, which maps the core and
// liblinphone's hundred-odd libraries into the process.
TEST(MainWindowProcess, ItsFirstLoginScreenStartsTheSipEngineOnce) {
    test_support::enterLoopbackNetwork();  // the engine's sockets see loopback only
    store::test::TempFolder home;
    {
        store::BoxStore store(home.path() / "corvala" / "persist");
        store.openBox("settings").put("logLevel", 5);  // debug lines too
    }
    CorvalaProcess program(home.path());
    ASSERT_TRUE(program.waitForOutput("init app end")) << program.errors();
    const std::string maps = mapsOf(program.pid());
    EXPECT_THAT(maps, HasSubstr("/libtelvox_core.so"));
    EXPECT_THAT(maps, HasSubstr("/liblinphone.so"));
    EXPECT_EQ(program.output().find("init app start"), program.output().rfind("init app start"));
}

TEST(MainWindowProcess, AnEntryItCannotReadStopsTheStartNamingItsBoxAndFile) {
    store::test::TempFolder home;
    const auto chats = home.path() / "corvala" / "persist" / "chats.cbox";
    std::filesystem::create_directories(chats.parent_path());
    store::test::writeFile(chats, store::test::frame({1, 1, 'x', 200}));

    CorvalaProcess program(home.path());
    EXPECT_EQ(program.waitForExit(), 1);
    EXPECT_THAT(program.errors(), HasSubstr("error while loading boxes: The box \"chats\" in " + chats.string() +
                                            " holds an entry that cannot be read: Cannot read, unknown typeId: 200."));
}

}  // namespace
