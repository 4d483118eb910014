// Child windows of the real program, opened by a test that stands in for the
// main window: how they start, what they log, what reaches their command line.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QTimer>
#include <fstream>
#include <sstream>

#include "app/core/models/contact_records.h"
#include "app/core/models/file_transfer/file_transfer_records.h"
#include "app/session/instance/app_instance.h"
#include "app/session/instance/new_engine_request.h"
#include "corvala_process.h"
#include "platform/multiwindow/window_host.h"
#include "tests/app/core/box_store/store_test_support.h"
#include "tests/support/event_loop.h"

namespace corvala {
namespace {

using nlohmann::ordered_json;
using platform::multiwindow::MethodCall;
using platform::multiwindow::WindowHost;
using testing::HasSubstr;
using test_support::awaitTask;
using test_support::waitUntil;

// A file that cannot be opened gives an empty string, so a log that does not exist yet reads as
// one without the awaited text. Reading to the end of the stream also suits /proc files, whose
// reported size is 0.
std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The /proc folders of this process's children.
std::vector<std::filesystem::path> childProcesses() {
    std::vector<std::filesystem::path> children;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        std::ifstream stat(entry.path() / "stat");
        // A stat file starts with the process id, the name in parentheses, the state and the
        // parent's id, as in "4711 (corvala) S 4700"; the fourth field is compared with this
        // process's id. Entries of /proc that are no process fail to parse and are passed over.
        std::string pid, name, state;
        long parent = 0;
        if ((stat >> pid >> name >> state >> parent) && parent == ::getpid()) children.push_back(entry.path());
    }
    return children;
}

std::vector<std::string> childCommandLines() {
    std::vector<std::string> lines;
    for (const auto& child : childProcesses()) {
        std::string cmdline = readText(child / "cmdline");
        // The kernel ends each argument with a NUL byte. With spaces instead, an option and its
        // value can be searched for as one text, such as "--child-window 1 ".
        std::replace(cmdline.begin(), cmdline.end(), '\0', ' ');
        lines.push_back(cmdline);
    }
    return lines;
}

// Child windows never load the SIP core, nor the engine under it.
void expectNoChildMapsTheSipCore() {
    const auto children = childProcesses();
    // Without a child the loop below would check nothing and the test would pass.
    EXPECT_FALSE(children.empty());
    for (const auto& child : children) {
        const std::string maps = readText(child / "maps");
        // This also proves that the maps could be read: an empty text would satisfy the next check
        // by itself.
        EXPECT_THAT(maps, HasSubstr("/libtelvox_plugin.so")) << "the plugin the core would feed is there";
        EXPECT_THAT(maps, testing::Not(testing::ContainsRegex(test_support::kSipCoreLibraries)));
    }
}

class ChildWindowProcessTest : public ::testing::Test {
protected:
    ChildWindowProcessTest() {
        // Both tokens end in "token-value", so one search of a command line finds either of them.
        parent_->setAuthData(AuthorizationData{.userName = "ivanov",
                                               .userDisplayName = "Ivan Ivanov",
                                               .userId = 7,
                                               .domainName = "example.nimbo",
                                               .token = "access-token-value",
                                               .refreshToken = "refresh-token-value"});
        // Answers what a child asks of its main window. Each call is recorded before it is
        // answered, in the form "findContactById(12) from 1", also when the answer is null.
        host_.setMethodHandler([this](MethodCall call) -> QCoro::Task<ordered_json> {
            calls_.push_back(call.method + "(" + call.arg + ") from " + std::to_string(call.fromWindowId));
            // The status goes back as a string holding JSON text, whereas the contact below goes
            // back as a JSON object.
            if (call.method == "fileTransferStateRequest") co_return FileTransferStatus{}.toJson().dump();
            if (call.method != "findContactById" && call.method != "findContactByName") co_return ordered_json();
            co_return Contact{.id = 12, .contactType = ContactType::domainUsers, .displayName = "Petrov"}.toJson();
        });
        QObject::connect(&host_, &WindowHost::windowClosed, [this](int id) { closed_.push_back(id); });
    }

    // Wraps the argument together with the parent's session data into one request and returns the
    // new window's id.
    int open(WindowType kind, const ordered_json& arg) {
        const std::string request = NewEngineRequest::toJson(arg, *parent_, kind).dump();
        return awaitTask(host_.createWindow(std::string(platform::enumName(kind)), request));
    }
    std::filesystem::path logFile(const char* kind) const { return folders_.appLogs / ("ui-" + std::string(kind) + ".log"); }
    // Waits until the log file holds the text; the child writes it at its own pace.
    bool waitForLog(const char* kind, const std::string& text) {
        // The timer has no slot: a growing file sends this process no event, so the ticks keep the
        // event loop turning while the text is awaited.
        QTimer poll;
        poll.start(20);
        return waitUntil([&] { return readText(logFile(kind)).find(text) != std::string::npos; });
    }
    // Closed ids stay in the list, so a window that closed before this call is found too.
    bool waitForClosed(int id) {
        return waitUntil([&] { return std::find(closed_.begin(), closed_.end(), id) != closed_.end(); });
    }

    // The order of these members matters: the folders are laid out inside the temporary one, and
    // the parent instance is built from them.
    store::TempFolder home_;
    AppData folders_ = AppData::initAt(home_.path());
    std::unique_ptr<AppInstance> parent_ =
        AppInstance::main(folders_, DeviceInfo{}, WindowConfig{WindowType::main, WindowController{0}});
    WindowHost host_{CORVALA_PROGRAM};
    std::vector<std::string> calls_;
    std::vector<int> closed_;
};

TEST_F(ChildWindowProcessTest, ChatWindowGetsItsRequestOffTheCommandLineAsksForItsContactAndLogsItsStart) {
    const int id = open(WindowType::chat, {{"id", "12"}, {"messageHistory", ordered_json::array()}});
    // The logged arguments hold the window type alone; the contact's id and the message history
    // given above are absent from them.
    ASSERT_TRUE(waitForLog("chat", "init is successfull for WindowType.chat, args: [--child-window, " +
                                       std::to_string(id) + R"(, {"windowType":"chat"}])"));
    // Checked without a further wait, so the child has to ask for its contact before it logs its
    // start.
    EXPECT_THAT(calls_, testing::ElementsAre("findContactById(12) from " + std::to_string(id)));
    const auto commandLines = childCommandLines();
    // The space after the id ends the match, so 1 is not found in 12.
    EXPECT_THAT(commandLines, testing::Contains(HasSubstr("--child-window " + std::to_string(id) + " ")));
    // Other users of the machine can usually read a process's command line, so neither tokens nor
    // the user name may appear there.
    for (const auto& line : commandLines) {
        EXPECT_THAT(line, testing::Not(HasSubstr("token-value")));
        EXPECT_THAT(line, testing::Not(HasSubstr("ivanov")));
    }
    EXPECT_THAT(host_.childIds(), testing::ElementsAre(id));
    expectNoChildMapsTheSipCore();

    // These calls have no result to compare; a failure would come out of awaitTask as an exception
    // and fail the test.
    awaitTask(host_.setFrame(id, {0, 0, 400, 600}));
    awaitTask(host_.center(id));
    awaitTask(host_.setTitle(id, "Chat with Petrov"));
    awaitTask(host_.show(id));
    awaitTask(host_.destroy(id));
    EXPECT_TRUE(host_.childIds().empty());

    // The id of a destroyed window is not given out again: the next window gets the following
    // number.
    const int second = open(WindowType::chat, {{"id", "13"}});
    EXPECT_EQ(second, id + 1);
    awaitTask(host_.closeAll());
    EXPECT_TRUE(host_.childIds().empty());
}

TEST_F(ChildWindowProcessTest, FileTransferWindowAsksForItsTransferAndFollowsPushesWithItsOwnLog) {
    FileTarget target;
    target.toId = "102";
    target.file.name = "report.pdf";
    target.md5 = "0123";
    const int id = open(WindowType::fileTransfer, target.toJson());
    ASSERT_TRUE(waitForLog("fileTransfer", "init is successfull for WindowType.fileTransfer"));
    // Starts with the parenthesis that closes the recorded argument, giving for example
    // "findContactByName(102) from 1".
    const std::string from = ") from " + std::to_string(id);
    EXPECT_THAT(calls_, testing::ElementsAre("fileTransferStateRequest(" + target.toJson().dump() + from,
                                             "findContactByName(102" + from));
    // Each kind of window writes a log of its own, so this one must not have created the chat log.
    EXPECT_FALSE(std::filesystem::exists(logFile("chat")));
    expectNoChildMapsTheSipCore();
    const FileTransferStatus progress{.percents = 40, .currentBytes = 2, .transferState = FileTransferState::transferring};
    EXPECT_TRUE(awaitTask(host_.invoke(id, "fileTransferStateChanged", progress.toJson().dump())).is_null());
    // An object without the status fields is refused in the child, and the refusal reaches the
    // caller as an exception.
    EXPECT_ANY_THROW(awaitTask(host_.invoke(id, "fileTransferStateChanged", "{}")));
    awaitTask(host_.destroy(id));
}

TEST_F(ChildWindowProcessTest, AFileTransferWindowWithoutATransferDoesNotStart) {
    // Opening still returns an id, because the argument is found unusable only once the child
    // process reads it.
    const int id = open(WindowType::fileTransfer, {{"fileName", "report.pdf"}});
    // Waiting for the close first means the log is read after the child has written its last line.
    ASSERT_TRUE(waitForClosed(id));
    EXPECT_THAT(readText(logFile("fileTransfer")), HasSubstr("window start failed: FileTarget"));
}

TEST_F(ChildWindowProcessTest, AChildWhoseStartFailsLogsWhyAndEnds) {
    // The chat state needs the key "id"; the logged reason must name both the state and the
    // missing key.
    const int id = open(WindowType::chat, {{"chatId", "no id key"}});
    ASSERT_TRUE(waitForClosed(id));
    EXPECT_THAT(readText(logFile("chat")), HasSubstr("[E] TIME: "));
    EXPECT_THAT(readText(logFile("chat")), HasSubstr("window start failed: ChatState: \"id\""));
}

}  // namespace
}  // namespace corvala
