/*
 * Runs a WindowHost against real child processes of the program MULTIWINDOW_TEST_CHILD and checks
 * calls in both directions, the start and end of windows, and which connections the host's local
 * socket accepts. The fixture's handler stores what children call on window 0 in one list, and the
 * helpers read that list, so a test opens a child first and asks about it afterwards. Tests of
 * refused connections write wire frames themselves through a plain QLocalSocket. Process ends are
 * seen through /proc and pidfds, which ties the code to Linux. The time-out tests install a
 * virtual clock and advance it instead of waiting.
 */
#include <gtest/gtest.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QRect>
#include <QSignalSpy>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "platform/multiwindow/window_host.h"
#include "platform/multiwindow/wire.h"
#include "platform/virtual_scheduler.h"
#include "tests/support/error_log.h"
#include "tests/support/event_loop.h"

using namespace platform::multiwindow;
using nlohmann::ordered_json;
using test_support::awaitTask;
using test_support::waitUntil;

namespace {

class WindowHostTest : public ::testing::Test {
protected:
    WindowHostTest() {
        // A call is recorded before it is answered, so tests can count on the list for the order
        // of arrival. Methods other than findContactById are answered with JSON null.
        host.setMethodHandler([this](MethodCall call) -> QCoro::Task<ordered_json> {
            calls.push_back(call);
            if (call.method == "findContactById") co_return ordered_json{{"id", 42}, {"displayName", "Ann Lee"}};
            co_return ordered_json();
        });
    }

    // Opens a chat window and waits until it has reported its start.
    int openChat(const std::string& request = R"({"chatId":"42"})") {
        // The id comes first; the second wait is for the child's own started call, without which
        // pidOf has no report to read.
        const int id = awaitTask(host.createWindow("chat", request));
        EXPECT_TRUE(waitUntil([&] { return startReport(id) != nullptr; }));
        return id;
    }

    // Gives null until the window has reported. The pointer leads into the calls vector, so a
    // later push_back or clear leaves it dangling: use it at once.
    const MethodCall* startReport(int windowId) const {
        for (const auto& call : calls) {
            if (call.method == "started" && call.fromWindowId == windowId) return &call;
        }
        return nullptr;
    }

    // The report must exist, so call this after openChat and before calls.clear().
    int pidOf(int windowId) const { return ordered_json::parse(startReport(windowId)->arg).at("pid").get<int>(); }

    WindowHost host{QStringLiteral(MULTIWINDOW_TEST_CHILD)};
    std::vector<MethodCall> calls;
};

// Linux keeps the /proc folder until the parent has reaped the process, so false means ended and
// collected; a zombie still counts as existing.
bool processExists(int pid) { return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid)); }

// Gives the bytes a peer would write to the socket: the message as JSON, inside a length-prefixed
// frame.
std::string frameOf(const Message& message) { return encodeFrame(encodeMessage(message)); }

}  // namespace

// The request holds tokens, and a command line can be read through /proc. The whole request
// therefore has to turn up in the child's report, and only the window type among its arguments.
TEST_F(WindowHostTest, ChatChildReceivesItsRequestOffTheCommandLineAndAsksWindowZeroForItsContact) {
    const std::string request =
        R"({"arg":{"chatId":"42"},"chatId":"42","parent":{"authData":{"token":"tok-5f1e","refresh_token":"ref-9c2d"}},"windowType":"chat"})";
    const int id = openChat(request);

    ASSERT_GE(calls.size(), 2u);
    // The lookup has to come before the started report, since that report carries the contact it
    // returned.
    EXPECT_EQ(calls[0].method, "findContactById");
    EXPECT_EQ(calls[0].arg, "42");
    EXPECT_EQ(calls[0].fromWindowId, id);
    const auto report = ordered_json::parse(startReport(id)->arg);
    EXPECT_EQ(report.at("request"), request);
    EXPECT_EQ(report.at("contact"), (ordered_json{{"id", 42}, {"displayName", "Ann Lee"}}));

    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pidOf(id)));
    ASSERT_TRUE(cmdline.open(QIODevice::ReadOnly));
    // Each argument in cmdline ends with a NUL, so the split leaves an empty last piece, which
    // expected lists too. mid(1) skips the program's own path.
    const QList<QByteArray> arguments = cmdline.readAll().split('\0');
    const QList<QByteArray> expected{"--child-window", QByteArray::number(id), R"({"windowType":"chat"})", ""};
    EXPECT_EQ(arguments.mid(1), expected);
}

TEST_F(WindowHostTest, MainWindowFramesCentresTitlesListsAndDestroysTheChild) {
    const int id = openChat();
    const int pid = pidOf(id);
    awaitTask(host.setFrame(id, WindowFrame{10, 20, 300, 200}));
    awaitTask(host.setTitle(id, QStringLiteral("Chat with Ann Lee")));
    awaitTask(host.show(id));
    // The child describes its own window, so the checks see what arrived there and not what the
    // host meant to send.
    auto state = awaitTask(host.invoke(id, "windowState", ""));
    EXPECT_EQ(state.at("frame").at("x"), 10);
    EXPECT_EQ(state.at("frame").at("y"), 20);
    EXPECT_EQ(state.at("width"), 300);
    EXPECT_EQ(state.at("height"), 200);
    EXPECT_EQ(state.at("title"), "Chat with Ann Lee");
    EXPECT_EQ(state.at("visible"), true);

    awaitTask(host.center(id));
    awaitTask(host.focus(id));
    state = awaitTask(host.invoke(id, "windowState", ""));
    const auto rect = [](const ordered_json& json) {
        return QRect(json.at("x"), json.at("y"), json.at("width"), json.at("height"));
    };
    // A copy of the frame is moved to the middle of the screen; it stays equal to the frame only
    // if that was centred already.
    QRect centred = rect(state.at("frame"));
    centred.moveCenter(rect(state.at("screen")).center());
    EXPECT_EQ(rect(state.at("frame")), centred);
    // Without this, a window that had stood in the centre from the start would pass although
    // center did nothing.
    EXPECT_NE(centred.topLeft(), QPoint(10, 20));
    EXPECT_EQ(host.childIds(), std::vector<int>{id});

    QSignalSpy closed(&host, &WindowHost::windowClosed);
    // The checks below do not wait, so destroy may finish only when the child is off the list,
    // windowClosed has been emitted and the process has been reaped.
    awaitTask(host.destroy(id));
    EXPECT_TRUE(host.childIds().empty());
    ASSERT_EQ(closed.count(), 1);
    EXPECT_EQ(closed.front().front().toInt(), id);
    EXPECT_FALSE(processExists(pid));
    EXPECT_THROW(awaitTask(host.setTitle(id, QStringLiteral("gone"))), WindowError);
}

TEST_F(WindowHostTest, MainWindowCallsTheChildAndGetsItsAnswerOrItsError) {
    const int id = openChat();
    EXPECT_EQ(awaitTask(host.invoke(id, "echo", "{\"seq\":5}")), "{\"seq\":5}");
    try {
        awaitTask(host.invoke(id, "fail", "no such chat"));
        // Reached only when invoke did not throw. The try block is used because the error's text
        // is compared as well.
        ADD_FAILURE() << "the child's error did not reach window 0";
    } catch (const WindowError& error) {
        EXPECT_STREQ(error.what(), "no such chat");
    }
    // Only one window has been opened, so id + 1 belongs to none.
    EXPECT_THROW(awaitTask(host.invoke(id + 1, "echo", "x")), WindowError);
}

TEST_F(WindowHostTest, WindowIdsAreNeverReusedAndCloseAllEndsEveryChild) {
    const int first = openChat();
    awaitTask(host.destroy(first));
    const int second = openChat();
    const int third = openChat();
    EXPECT_GT(second, first);
    EXPECT_GT(third, second);
    EXPECT_EQ(host.childIds(), (std::vector<int>{second, third}));

    const std::vector<int> pids{pidOf(second), pidOf(third)};
    // As with destroy, the task may finish only after both processes are gone, because nothing
    // below waits for them.
    awaitTask(host.closeAll());
    EXPECT_TRUE(host.childIds().empty());
    for (int pid : pids) EXPECT_FALSE(processExists(pid));
}

TEST_F(WindowHostTest, ChildWhoseStartFailsIsSeenClosed) {
    QSignalSpy closed(&host, &WindowHost::windowClosed);
    // The creation still yields an id; the failure shows later as windowClosed with that id. The
    // spy is set up beforehand so that an early close is not missed.
    const int id = awaitTask(host.createWindow("failStart", "{}"));
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    EXPECT_EQ(closed.front().front().toInt(), id);
    EXPECT_TRUE(host.childIds().empty());
}

TEST(WindowHostServer, SocketLivesInAUserOnlyFolder) {
    for (const bool withRuntimeFolder : {true, false}) {
        QTemporaryDir runtime;
        if (withRuntimeFolder) {
            qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        } else {
            qunsetenv("XDG_RUNTIME_DIR");
        }
        WindowHost host{QStringLiteral(MULTIWINDOW_TEST_CHILD)};
        host.setMethodHandler([](MethodCall) -> QCoro::Task<ordered_json> { co_return ordered_json(); });
        awaitTask(host.createWindow("chat", R"({"chatId":"1"})"));

        const QFileInfo socket(host.serverName());
        const QFileInfo folder(socket.path());
        // With the variable set, the socket lies directly in that folder; without it, the host
        // must pick another one. Hence the comparison has to equal the flag.
        EXPECT_EQ(folder.absolutePath() == QFileInfo(runtime.path()).absoluteFilePath(), withRuntimeFolder);
        EXPECT_EQ(folder.ownerId(), getuid());
        // Qt reports the current user's rights in the User bits beside the Owner bits. Masking
        // them off leaves the owner's three bits alone, which is mode 0700.
        EXPECT_EQ(folder.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EXPECT_FALSE(socket.permissions() & (QFile::ReadOther | QFile::WriteOther | QFile::ReadGroup | QFile::WriteGroup));
        awaitTask(host.closeAll());
    }
}

TEST_F(WindowHostTest, ConnectionWithoutAValidTicketIsRefusedAndCallsNothing) {
    const int id = openChat();
    const std::string usedTicket = awaitTask(host.invoke(id, "ticket", "")).get<std::string>();
    // Drops the calls made by openChat, so whatever is in the list at the end came from a refused
    // connection.
    calls.clear();

    const Call lookup{1, Channel::app, "findContactById", "42"};
    // Each case spoils the opening in its own way, and a well-formed lookup follows it, which
    // would land in calls if the host read on after the refusal. The wrong ticket has the real
    // one's length, so only its content gives it away.
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"a call without a ticket", frameOf(lookup)},
        {"a wrong ticket", frameOf(Hello{id, std::string(usedTicket.size(), '0')}) + frameOf(lookup)},
        {"a ticket already presented", frameOf(Hello{id, usedTicket}) + frameOf(lookup)},
        {"a ticket for a window that does not exist", frameOf(Hello{id + 1, usedTicket}) + frameOf(lookup)},
        {"an oversized first message", encodeFrame(std::string(100000, ' ')) + frameOf(lookup)},
        {"not a message", encodeFrame("hello") + frameOf(lookup)},
    };
    for (const auto& attempt : cases) {
        QLocalSocket intruder;
        intruder.connectToServer(host.serverName());
        ASSERT_TRUE(waitUntil([&] { return intruder.state() == QLocalSocket::ConnectedState; })) << attempt.name;
        intruder.write(attempt.bytes.data(), static_cast<qint64>(attempt.bytes.size()));
        // The test never disconnects, so this state can come only from the host hanging up.
        EXPECT_TRUE(waitUntil([&] { return intruder.state() == QLocalSocket::UnconnectedState; })) << attempt.name;
        EXPECT_TRUE(intruder.readAll().isEmpty()) << attempt.name;
    }
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(host.childIds(), std::vector<int>{id});
}

TEST_F(WindowHostTest, AChildsMessageOverItsBoundIsRefusedAndTheChildsLinkClosed) {
    const int id = openChat();
    ErrorLog errors;
    QSignalSpy closed(&host, &WindowHost::windowClosed);
    calls.clear();
    // The child asks window 0 with an argument past the bound of a child's message.
    const std::string oversized =
        ordered_json{{"method", "note"}, {"arg", std::string(WindowHost::childFrameBytes, 'x')}}.dump();
    // The argument alone fills childFrameBytes, and the JSON around it takes the child's frame
    // over the bound. Closing the link leaves the outer invoke without an answer, so it has to
    // fail and not hang.
    EXPECT_THROW(awaitTask(host.invoke(id, "callHost", oversized)), WindowError);
    ASSERT_TRUE(waitUntil([&] { return closed.count() == 1; }));
    EXPECT_EQ(closed.front().front().toInt(), id);
    EXPECT_TRUE(host.childIds().empty());
    EXPECT_TRUE(calls.empty());
    // Only both ends of the text are compared, because the size between them depends on the JSON
    // around the argument.
    EXPECT_TRUE(std::ranges::any_of(errors.messages, [](const std::string& message) {
        return message.starts_with("window connection broken: peer announced a message of ") &&
               message.ends_with(" bytes, over the limit of 1048576");
    })) << testing::PrintToString(errors.messages);
}

TEST_F(WindowHostTest, SilentConnectionIsDroppedAfterTheHelloTimeOut) {
    const int id = openChat();
    // Installed after the chat has started, so the chat's start runs on the usual scheduler and
    // the one pending entry below is the silent connection's time-out.
    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock(clock);
    QLocalSocket silent;
    silent.connectToServer(host.serverName());
    // The time-out must be armed before the clock moves; one armed after the advance would never
    // fall due.
    ASSERT_TRUE(waitUntil([&] { return clock.pendingCount() == 1; }));
    clock.advance(std::chrono::seconds(10));
    EXPECT_TRUE(waitUntil([&] { return silent.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(host.childIds(), std::vector<int>{id});
}

TEST(WindowHostStart, ChildThatCannotStartOrNeverConnectsFailsItsCreation) {
    WindowHost missing{QStringLiteral("/nonexistent/corvala")};
    EXPECT_THROW(awaitTask(missing.createWindow("chat", "{}")), WindowError);

    platform::VirtualScheduler clock;
    platform::ScopedScheduler useClock(clock);
    WindowHost host{QStringLiteral(MULTIWINDOW_TEST_CHILD)};
    auto creating = host.createWindow("hang", "{}");
    // A QCoro task runs at once up to its first suspension, so the start time-out has to be
    // pending by now. Awaiting the task before advancing would hang, as virtual time stands still.
    clock.advance(WindowHost::startTimeout);
    try {
        awaitTask(std::move(creating));
        ADD_FAILURE() << "a child that never connected was taken for started";
    } catch (const WindowError& error) {
        EXPECT_STREQ(error.what(), "window 1 did not connect within 30 s");
    }
    EXPECT_TRUE(host.childIds().empty());
}

TEST(WindowHostProcess, KillingTheMainProcessEndsItsChildren) {
    QProcess main;
    main.setProgram(QStringLiteral(MULTIWINDOW_TEST_HOST));
    main.setArguments({QStringLiteral(MULTIWINDOW_TEST_CHILD)});
    main.start();
    ASSERT_TRUE(waitUntil([&] { return main.canReadLine(); }));
    const QList<QByteArray> words = main.readLine().trimmed().split(' ');
    ASSERT_EQ(words.size(), 3);

    int ended = 0;
    std::vector<std::unique_ptr<QSocketNotifier>> watches;
    // The pidfds are opened before the kill: a process number can be reused after its process
    // ends, but an open pidfd stays with the process it was opened for.
    for (const auto& word : words.mid(1)) {
        // A pidfd turns readable when its process ends, whoever its parent is by then.
        const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, word.toInt(), 0));
        ASSERT_GE(pidfd, 0) << "child " << word.toStdString() << " is not running";
        auto watch = std::make_unique<QSocketNotifier>(pidfd, QSocketNotifier::Read);
        QObject::connect(watch.get(), &QSocketNotifier::activated, watch.get(), [&ended, raw = watch.get()] {
            // An ended process keeps its pidfd readable, so the notifier would fire repeatedly and
            // one child could be counted twice.
            raw->setEnabled(false);
            ++ended;
        });
        watches.push_back(std::move(watch));
    }
    // This is SIGKILL, so the main process runs no clean-up and cannot tell its children to end.
    main.kill();
    EXPECT_TRUE(waitUntil([&] { return ended == 2; }));
    // QSocketNotifier does not own its descriptor, so it is closed by hand.
    for (const auto& watch : watches) ::close(static_cast<int>(watch->socket()));
}
