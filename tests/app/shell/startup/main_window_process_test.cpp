// The program started as a user starts it, in an empty data folder.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string_view>
#include <vector>

#include "corvala_process.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/desktop_descriptor_limit.h"
#include "tests/support/loopback_network.h"

namespace {

using testing::HasSubstr;
using test_support::CorvalaProcess;
using test_support::mapsOf;

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(MainWindowProcess, StartsWithItsStoreAndLogAndASecondCopyIsRefused) {
    store::TempFolder home;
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

// A desktop session starts programs with a soft limit of 1,024 descriptors,
// however high the hard one; the program raises it to the hard one.
TEST(MainWindowProcess, RaisesItsDescriptorLimitToTheHardOne) {
    std::optional<test_support::DesktopDescriptorLimit> desktop(std::in_place);
    const rlim_t hard = desktop->hardLimit();
    if (hard <= desktop->kSoftLimit) GTEST_SKIP() << "the hard limit leaves nothing to raise";
    store::TempFolder home;
    CorvalaProcess program(home.path());
    // The program started under the desktop's limit; this process goes back to its own.
    desktop.reset();
    ASSERT_TRUE(program.waitForOutput("lang set to ")) << program.errors();

    std::istringstream limits(readText("/proc/" + std::to_string(program.pid()) + "/limits"));
    std::string line;
    while (std::getline(limits, line) && !line.starts_with("Max open files")) {
    }
    std::istringstream values(line.substr(std::string_view("Max open files").size()));
    rlim_t soft = 0;
    values >> soft;
    EXPECT_EQ(soft, hard) << line;
}

TEST(MainWindowProcess, ReadsAndWritesASettingThroughTheSettingsOfItsScope) {
    store::TempFolder home;
    const auto persist = home.path() / "corvala" / "persist";
    {
        store::BoxStore store(persist);
        store::Box& settings = store.openBox("settings");
        settings.put("autoAnswerSecs", 5);
        settings.put("regExpiresMin", 900);
        settings.put("logLevel", 4);  // info lines too
    }
    {
        CorvalaProcess program(home.path(), {}, {{"CORVALA_TEST_SETTINGS_PROBE", "7"}}, CORVALA_PROGRAM_WITH_TEST_HOOKS);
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
    store::TempFolder home;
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

// Tests drive the whole program through hooks read from its environment;
// the shipped program has none, so nobody can script its input or write its
// settings that way.
TEST(MainWindowProcess, OnlyTheBuildForTestsFollowsTheTestHooks) {
    test_support::enterLoopbackNetwork();  // the engine's sockets see loopback only
    struct Case {
        const char* program;
        bool follows;
    };
    for (const Case c : {Case{CORVALA_PROGRAM, false}, Case{CORVALA_PROGRAM_WITH_TEST_HOOKS, true}}) {
        SCOPED_TRACE(c.program);
        store::TempFolder home;
        const auto persist = home.path() / "corvala" / "persist";
        {
            store::BoxStore store(persist);
            store::Box& settings = store.openBox("settings");
            settings.put("autoAnswerSecs", 5);
            settings.put("logLevel", 5);  // debug lines too
        }
        {
            CorvalaProcess program(home.path(), {},
                                   {{"CORVALA_TEST_SETTINGS_PROBE", "7"}, {"CORVALA_TEST_INPUT", "gone no such text"}},
                                   c.program);
            // Both hooks act before the SIP engine has started.
            ASSERT_TRUE(program.waitForOutput("init app end")) << program.errors();
            EXPECT_EQ(program.output().find("settings probe: ") != std::string::npos, c.follows);
            EXPECT_EQ(program.output().find("test input done: gone") != std::string::npos, c.follows);
        }
        store::BoxStore store(persist);
        EXPECT_EQ(store.openBox("settings").get("autoAnswerSecs"), store::Value(c.follows ? 7 : 5));
    }
}

// A step of the test input that cannot be done is never passed over in
// silence: it is logged with its reason and the steps after it are not
// taken, whether it is impossible or what it waits for never comes.
TEST(MainWindowProcess, TheTestInputStopsLoudlyAtAStepItCannotDo) {
    struct Case {
        const char* step;
        const char* logged;
    };
    const Case cases[] = {
        {"type loginButton qx7typed", "test input: cannot carry out \"type loginButton\": it holds no line or text edit"},
        {"press loginUsername NoSuchKey", "cannot carry out \"press loginUsername NoSuchKey\": no key is named that"},
        {"jump loginButton", "cannot carry out \"jump loginButton\": no such verb"},
        {"click noSuchButton", "gave up on \"click noSuchButton\": no widget is named noSuchButton"},
        {"choose loginUsername No such entry", "gave up on \"choose loginUsername No such entry\": its context menu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        store::TempFolder home;
        const std::map<QString, QString> variables{{"CORVALA_TEST_INPUT", QString(c.step) + "\nsee Login"},
                                                   {"CORVALA_TEST_INPUT_PATIENCE", "1"}};
        CorvalaProcess program(home.path(), {}, variables, CORVALA_PROGRAM_WITH_TEST_HOOKS);
        ASSERT_TRUE(program.waitForOutput(c.logged)) << program.output() << program.errors();
        EXPECT_THAT(program.output(), HasSubstr("1 later step(s) and any further ones left undone"));
        EXPECT_THAT(program.output(), testing::Not(HasSubstr("test input done")));
        // The typed text stays out of the log: it may be a password.
        EXPECT_THAT(program.output(), testing::Not(HasSubstr("qx7typed")));
    }
}

// The SIP core keeps the session's SIP log and ZRTP secrets in a folder of
// the temporary directory. A run ended by a signal removes it; a start
// removes those of earlier runs whose process is gone (killed, crashed), and
// leaves those of runs that go on.
TEST(MainWindowProcess, TheSipCoresFolderEndsWithItsRunAndLeftoversAtTheNextStart) {
    test_support::enterLoopbackNetwork();
    store::TempFolder home;
    store::TempFolder temporary;
    {
        store::BoxStore store(home.path() / "corvala" / "persist");
        store.openBox("settings").put("logLevel", 5);  // debug lines too
    }
    const std::string living = std::to_string(::getpid());
    const std::string ended = "2147483647";  // above any process id
    struct Leftover {
        std::string name;
        bool locked;  // has its owner's lock file
        bool removed;
    };
    const Leftover leftovers[] = {
        {"telvox-core-" + ended + "-aaaaaa", true, true},
        {"telvox-core-" + ended + "-bbbbbb", false, true},
        {"telvox-core-" + living + "-cccccc", true, false},  // its lock held by this test
        {"telvox-core-" + living + "-dddddd", false, false},
        {"telvox-core-eeeeee", false, false},  // nothing tells whose it is
    };
    std::vector<int> heldLocks;
    for (const Leftover& leftover : leftovers) {
        const auto folder = temporary.path() / leftover.name;
        std::filesystem::create_directories(folder);
        std::ofstream(folder / "zrtp-secrets.xml") << "<secrets/>";
        if (!leftover.locked) continue;
        const int lock = ::open((folder / "owner.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (!leftover.removed) {
            ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
            heldLocks.push_back(lock);
        } else {
            ::close(lock);
        }
    }
    const auto ownFolders = [&](qint64 pid) {
        std::vector<std::filesystem::path> found;
        for (const auto& entry : std::filesystem::directory_iterator(temporary.path())) {
            if (entry.path().filename().string().starts_with("telvox-core-" + std::to_string(pid) + "-")) {
                found.push_back(entry.path());
            }
        }
        return found;
    };

    CorvalaProcess program(home.path(), {}, {{"TMPDIR", QString::fromStdString(temporary.path().string())}});
    ASSERT_TRUE(program.waitForOutput("init app end")) << program.errors();
    for (const Leftover& leftover : leftovers) {
        EXPECT_EQ(std::filesystem::exists(temporary.path() / leftover.name), !leftover.removed) << leftover.name;
    }
    const auto own = ownFolders(program.pid());
    ASSERT_EQ(own.size(), 1u);

    program.terminate();
    EXPECT_EQ(program.waitForExit(), 0) << program.errors();
    EXPECT_FALSE(std::filesystem::exists(own.front()));
    for (const int lock : heldLocks) ::close(lock);
}

TEST(MainWindowProcess, AnEntryItCannotReadStopsTheStartNamingItsBoxAndFile) {
    store::TempFolder home;
    const auto chats = home.path() / "corvala" / "persist" / "chats.cbox";
    std::filesystem::create_directories(chats.parent_path());
    store::writeFile(chats, store::frame({1, 1, 'x', 200}));

    CorvalaProcess program(home.path());
    EXPECT_EQ(program.waitForExit(), 1);
    EXPECT_THAT(program.errors(), HasSubstr("error while loading boxes: The box \"chats\" in " + chats.string() +
                                            " holds an entry that cannot be read: Cannot read, unknown typeId: 200."));
}

}  // namespace
