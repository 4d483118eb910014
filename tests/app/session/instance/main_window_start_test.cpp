// The main window's start in a temporary XDG_DATA_HOME: its store, its log,
// its window and language, and how errors and Qt's messages reach the log.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QLocale>
#include <QTimer>
#include <QWidget>
#include <fstream>

#include "app/core/box_store/box.h"
#include "app/core/l10n/message_lookup.h"
#include "app/core/logging/app_log.h"
#include "app/core/storage/app_boxes.h"
#include "app/session/instance/app_instance.h"
#include "app/shell/startup/window_root.h"
#include "platform/state/scope.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/nimbo_api/client/api_fixture.h"
#include "tests/support/data_home.h"
#include "tests/support/deployment_file.h"
#include "tests/support/event_loop.h"

namespace corvala {
namespace {

using testing::Contains;
using testing::StartsWith;

class MainWindowStartTest : public ::testing::Test {
protected:
    // The test owns the instance, and as a local it is destroyed before the fixture's window that
    // it was started on.
    std::unique_ptr<AppInstance> start() { return AppInstance::initMain(window_); }

    // The folders are worked out from the environment again, which leads to the same log that
    // start() writes. The file is read anew on each call, and a missing one gives no lines.
    std::vector<std::string> logLines() const {
        std::ifstream in(AppData::init().appLogs / "ui-main.log");
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // The messages of the log's lines at a level, without label and time.
    std::vector<std::string> logged(const std::string& label) const {
        std::vector<std::string> messages;
        for (const auto& line : logLines()) {
            // A line reads "[E] TIME: ", the time, a space and the message. " TIME: " has 7
            // characters, so with a label of 3 the time begins at 10, and the first space from
            // there on ends it. A time with a space in it would break this.
            if (line.rfind(label + " TIME: ", 0) != 0) continue;
            messages.push_back(line.substr(line.find(' ', label.size() + 7) + 1));
        }
        return messages;
    }

    // The order of the members matters: the folder has to exist before the data home is pointed at
    // it, and it is removed after the data home has been put back.
    store::TempFolder home_;
    test_support::DataHome dataHome_{home_.path()};
    QWidget window_;
};

TEST_F(MainWindowStartTest, OpensTheStoreShowsTheWindowAndLogsEachStepAtErrorLevel) {
    const auto instance = start();

    const AppData folders = AppData::init();
    for (auto name : AppBoxes::boxNames) {
        EXPECT_TRUE(std::filesystem::exists(folders.appDatabase / (std::string(name) + ".cbox"))) << name;
    }
    // Keeps the part before the underscore, so ru_RU gives ru. With nothing stored, this is the
    // language the instance starts with.
    const std::string lang = QLocale::system().name().section(u'_', 0, 0).toStdString();
    EXPECT_EQ(instance->lang(), lang);
    // The offscreen platform has no desktop-wide input hook, and a screen of 800 x 800 at scale 1.
    EXPECT_THAT(logged("[E]"), testing::ElementsAre("initialized storage, common and instance",
                                                    "version is " + PackageInfo::ofThisBuild().version,
                                                    "initialized screen", "No listener backend for this platform",
                                                    "initialized listener",
                                                    "client screen is 800.0 x 800.0 (scale factor 1.0",
                                                    "initialized window manager", "initialized tray", "tray rebuiled",
                                                    "lang set to " + lang));
    // Three quarters of the screen's 800 logical pixels.
    EXPECT_EQ(instance->minWindowHeight(), 600.0);

    EXPECT_TRUE(window_.isVisible());
    EXPECT_EQ(window_.size(), QSize(360, 625));
    EXPECT_EQ(window_.windowTitle(), "Orvanta Nimbo");
    EXPECT_EQ(&AppInstance::current(), instance.get());
    EXPECT_EQ(instance->windowConfig(), (WindowConfig{WindowType::main, WindowController{0}}));
}

TEST_F(MainWindowStartTest, StoredLanguageWinsAndAChangeOfItRetitlesTheWindow) {
    // The boxes opened here are closed again at the end of the statement. Left open, they would
    // make the start below fail with the box error.
    AppBoxes::open(AppData::init())->settings().put("lang", "ru");
    const auto instance = start();
    EXPECT_EQ(instance->lang(), "ru");
    EXPECT_EQ(window_.windowTitle(), QString::fromUtf8("Орванта НИМБО"));
    EXPECT_THAT(logged("[E]"), Contains("lang set to ru"));

    // Writing the setting is all a switch takes: the instance follows it within the call, so the
    // title can be checked without running the event loop.
    instance->settings().put("lang", "en");
    EXPECT_EQ(instance->lang(), "en");
    EXPECT_EQ(window_.windowTitle(), "Orvanta Nimbo");
}

// As the program starts: the instance, then its scope and the root view over it.
TEST_F(MainWindowStartTest, TheLanguageIsLoadedOnceAtTheStartAndOncePerSwitch) {
    // The counter belongs to a shared object and goes on counting from test to test, so only
    // differences from an earlier reading mean anything.
    const auto loads = [] { return l10n::MessageLookup::instance().loads(); };
    const test_support::DeploymentFile deployment;  // the login page the root view shows reads it
    const auto before = loads();
    const auto instance = start();
    platform::state::Scope scope(windowOverrides(*instance, window_));
    CorvalaMaterialTheme root(scope, nullptr, window_);
    // Counted from before the instance was made, so the 1 covers the instance, the scope and the
    // root view together: the view uses the language already loaded.
    EXPECT_EQ(loads() - before, 1u);

    // The starting language depends on the machine, so the test picks whichever of the two is not
    // in use, to make sure that a real switch takes place.
    const std::string other = instance->lang() == "ru" ? "en" : "ru";
    instance->settings().put("lang", other);
    EXPECT_EQ(instance->lang(), other);
    EXPECT_EQ(loads() - before, 2u);
}

TEST_F(MainWindowStartTest, StoredLogLevelDecidesWhetherInfoAndDebugLinesAreWritten) {
    const auto instance = start();
    // The rows run in order on one instance. The unset level has to come first, as no row removes
    // the setting again, and the 2 after the 5 shows that lowering the level works at once too.
    const std::pair<std::optional<int>, std::vector<std::string>> cases[] = {
        {std::nullopt, {}},
        {3, {}},
        {4, {"[I]"}},
        {5, {"[I]", "[D]"}},
        {2, {}},
    };
    for (const auto& [level, expected] : cases) {
        // The log keeps the lines of earlier rows, so each row writes a text of its own, such as
        // "written at 4", and looks for that alone.
        const std::string mark = "written at " + (level ? std::to_string(*level) : std::string("default"));
        if (level) instance->settings().put("logLevel", *level);
        logging::appLog().info(mark);
        logging::appLog().debug(mark);
        std::vector<std::string> labels;
        for (const auto& line : logLines()) {
            if (line.ends_with(" " + mark)) labels.push_back(line.substr(0, 3));
        }
        EXPECT_EQ(labels, expected) << mark;
    }
}

TEST_F(MainWindowStartTest, ASecondStartWhileTheBoxesAreOpenFailsWithTheBoxError) {
    const auto first = start();
    QWidget secondWindow;
    try {
        AppInstance::initMain(secondWindow);
        FAIL() << "the second start went through";
    } catch (const BoxesLoadError& error) {
        EXPECT_THAT(error.what(), StartsWith("error while loading boxes: "));
    }
    // The failed start must leave the first instance as the current one.
    EXPECT_EQ(&AppInstance::current(), first.get());
}

TEST_F(MainWindowStartTest, AnExceptionFromASlotIsLoggedAndQtMessagesAreForwarded) {
    const auto instance = start();
    instance->settings().put("logLevel", 5);
    // Qt's messages are logged at debug level, so the level is raised to 5 before the hooks are
    // put to use.
    ErrorHooks hooks;

    // The exception is thrown while waitUntil runs the event loop, not here, so no try block in
    // the test could stand in for the hooks.
    QTimer::singleShot(0, [] { throw std::runtime_error("thrown in a slot"); });
    // The emptiness check has to come first, since back() on an empty vector is undefined.
    ASSERT_TRUE(test_support::waitUntil([&] { return !logged("[E]").empty() && logged("[E]").back() == "thrown in a slot"; }));
    qWarning("a warning from Qt");
    // The window's arguments may carry a token, so the expected line shows its value as ***.
    logWindowStart(WindowType::main, {"--child-window", "2", R"({"windowType":"chat","token":"secret"})"});

    EXPECT_THAT(logged("[D]"), Contains("a warning from Qt"));
    EXPECT_THAT(logged("[D]"), Contains(R"(init is successfull for WindowType.main, args: [--child-window, 2, {"windowType":"chat","token":"***"}])"));
}

// The REST client's lines go through the window's logger: its level filter
// and its file, with the client's masking of secrets.
TEST_F(MainWindowStartTest, RestClientLinesReachTheLogFileUnderItsLevel) {
    peers::FakePbx pbx;
    // The client has to find the fake PBX's certificate while it is being made. The variable is
    // removed right after that, so later tests do not see it.
    setenv("CORVALA_EXTRA_CA_CERTS", pbx.caFile().c_str(), 1);
    const auto instance = start();
    auto values = std::make_shared<nimbo::EnvironmentValues>();
    values->endpoint = pbx.endpoint();
    const auto api = nimbo::Api::create(std::make_unique<nimbo::TestEnvironment>(values), 15);
    unsetenv("CORVALA_EXTRA_CA_CERTS");
    peers::fake_pbx::ScriptRule settings;
    settings.method = "GET";
    settings.path = "/webapi/domain/settings";
    settings.status = 200;
    // The password holds a slash, so masking that stopped at the first slash would leave part of
    // it readable. Everything between // and @ has to become ***.
    settings.body = R"({"id": 7, "s112": {"rabbitUrl": "amqp://rabbit:pa/ss@10.1.1.1:5672/"}})";
    pbx.addRule(settings);
    // "ok" is not JSON, so checkAuth fails and gives the error line looked for below.
    peers::fake_pbx::ScriptRule notJson;
    notJson.path = "/webapi/auth";
    notJson.body = "ok";
    pbx.addRule(notJson);

    // The default level writes errors only.
    test_support::failureOf(api->checkAuth());
    const std::string url = "https://" + pbx.endpoint() + "/webapi/";
    EXPECT_THAT(logged("[E]"), Contains(testing::StartsWith("ApiExecutor 'checkAuth firstEntry': Exception ")));
    EXPECT_THAT(logged("[D]"), testing::IsEmpty());

    instance->settings().put("logLevel", 5);
    test_support::failureOf(api->domainSettings());
    EXPECT_THAT(logged("[D]"), Contains("--> GET " + url + "domain/settings"));
    EXPECT_THAT(logged("[D]"), Contains(R"({"id": 7, "s112": {"rabbitUrl": "amqp://***@10.1.1.1:5672/"}})"));
    // Looks through the whole file, whatever the level, for the piece of the password that
    // careless masking would leave.
    for (const auto& line : logLines()) EXPECT_EQ(line.find("pa/ss"), std::string::npos) << line;
}

}  // namespace
}  // namespace corvala
