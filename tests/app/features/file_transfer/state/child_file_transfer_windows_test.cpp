/*
 * Checks that a file transfer has at most one child window, from the request to open it until it
 * closes or fails to start. The fake children write each step down as a line of text and leave a
 * start pending until the test completes or fails it, which makes the time between asking for a
 * window and having its id visible. The windows under test give out a handle at once, present the
 * child when its id arrives and send it status changes after that.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "app/features/file_transfer/state/child_file_transfer_windows.h"
#include "platform/core/completion.h"
#include "tests/support/event_loop.h"

namespace corvala {
namespace {

// The window host's children: each start waits until the test lets it
// connect (or fail); every other step is recorded.
struct FakeChildren final : ChatWindows {
    std::vector<std::string> calls;
    // The connected children: open() adds an id once its start completes, and close() takes it
    // out.
    std::vector<int> ids;
    std::shared_ptr<platform::Completion<int>> starting;

    QCoro::Task<int> open(std::string argJson) override {
        calls.push_back("open " + nlohmann::ordered_json::parse(argJson).at("file").at("name").get<std::string>());
        // The local copy keeps this start's completion alive during the wait, because a later
        // open() replaces the member.
        const auto start = starting = std::make_shared<platform::Completion<int>>();
        // A start that fails throws here, so no id is recorded for it.
        const int id = co_await *start;
        ids.push_back(id);
        co_return id;
    }
    QCoro::Task<> present(int windowId, platform::multiwindow::WindowFrame frame, QString title) override {
        calls.push_back("present " + std::to_string(windowId) + " " + std::to_string(int(frame.width)) + "x" +
                        std::to_string(int(frame.height)) + " " + title.toStdString());
        co_return;
    }
    QCoro::Task<> bringUp(int windowId) override {
        calls.push_back("bringUp " + std::to_string(windowId));
        co_return;
    }
    std::vector<int> openWindowIds() const override { return ids; }
    QCoro::Task<nlohmann::ordered_json> invoke(int windowId, std::string method, std::string arg) override {
        calls.push_back("invoke " + std::to_string(windowId) + " " + method + " " + arg);
        co_return nlohmann::ordered_json();
    }
    void close(int windowId) { std::erase(ids, windowId); }
};

TEST(ChildFileTransferWindows, OneWindowPerTransferOpenFromItsStartUntilItCloses) {
    auto children = std::make_shared<FakeChildren>();
    const auto windows = childFileTransferWindows(
        children, {.frame = [] { return platform::multiwindow::WindowFrame{.width = 700, .height = 350}; },
                   .title = [](const std::string& name) { return QString::fromStdString("Transfer of " + name); }});
    FileTarget report;
    report.toId = "102";
    report.file.name = "report.pdf";
    report.md5 = "aa";
    const FileTransferStatus status{.transferState = FileTransferState::transferring};

    const auto handle = windows->showWindow(report);
    ASSERT_TRUE(handle);
    // Still starting: open for the one-window rule, but nothing to push to yet.
    EXPECT_TRUE(windows->isWindowActive(*handle));
    // This status is dropped and not queued: after the child connects, the only new call is
    // "present".
    windows->notify(*handle, status);
    EXPECT_EQ(windows->showWindow(report), handle);
    EXPECT_EQ(children->calls, std::vector<std::string>{"open report.pdf"});

    children->starting->complete(7);
    ASSERT_TRUE(test_support::waitUntil([&] { return children->calls.size() == 2; }));
    EXPECT_EQ(children->calls.back(), "present 7 700x350 Transfer of report.pdf");
    // Asking again for an open transfer returns the same handle and brings its window to the
    // front.
    EXPECT_EQ(windows->showWindow(report), handle);
    windows->notify(*handle, status);
    EXPECT_EQ(children->calls, (std::vector<std::string>{"open report.pdf", "present 7 700x350 Transfer of report.pdf",
                                                         "bringUp 7",
                                                         "invoke 7 fileTransferStateChanged " + status.toJson().dump()}));

    children->close(7);
    EXPECT_FALSE(windows->isWindowActive(*handle));
    windows->notify(*handle, status);
    // Still four calls, so nothing was sent to the closed window.
    EXPECT_EQ(children->calls.size(), 4u);
    const auto again = windows->showWindow(report);
    // The old handle is not used again; the same transfer gets a new handle and a second "open".
    EXPECT_NE(again, handle);
    EXPECT_EQ(children->calls.back(), "open report.pdf");
    // A window that never connects is not open.
    children->starting->fail(std::make_exception_ptr(std::runtime_error("no child")));
    ASSERT_TRUE(test_support::waitUntil([&] { return !windows->isWindowActive(*again); }));
}

}  // namespace
}  // namespace corvala
