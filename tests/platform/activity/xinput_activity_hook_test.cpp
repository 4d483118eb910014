// Raw XInput 2 events from a real X server (Xvfb) that xdotool drives.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/activity/activity_hook.h"
#include "tests/support/event_loop.h"
#include "tests/support/x_server.h"

namespace platform::activity {
namespace {

using test_support::waitUntil;

// Runs xdotool against the display and waits for it to end.
bool xdotool(const test_support::XServer& server, const QStringList& arguments) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", server.display());
    tool.setProcessEnvironment(environment);
    tool.start("xdotool", arguments);
    return tool.waitForFinished(10000) && tool.exitCode() == 0;
}

class XInputActivityHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.display().isEmpty()) << "Xvfb did not start";
        ASSERT_TRUE(hook.initialize());
    }

    test_support::XServer x{QStringLiteral("640x480x24")};
    XInputActivityHook hook{x.display().toStdString()};
    int mouse = 0;
    int keyboard = 0;
};

TEST_F(XInputActivityHookTest, RealInputReachesTheHooksOfItsKind) {
    hook.addMouseHook([this] { ++mouse; });
    hook.addKeyboardHook([this] { ++keyboard; });

    // A relative move makes raw motion; an absolute one is a warp and makes none.
    ASSERT_TRUE(xdotool(x, {"mousemove_relative", "--", "5", "5"}));
    ASSERT_TRUE(waitUntil([&] { return mouse > 0; }));
    const int mouseBeforeKey = mouse;
    ASSERT_TRUE(xdotool(x, {"key", "a"}));
    ASSERT_TRUE(waitUntil([&] { return keyboard > 0; }));
    EXPECT_EQ(mouse, mouseBeforeKey);
    ASSERT_TRUE(xdotool(x, {"click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return mouse > mouseBeforeKey; }));
}

TEST_F(XInputActivityHookTest, RemovedHooksHearNothing) {
    const int mouseHook = hook.addMouseHook([this] { ++mouse; });
    hook.removeHook(mouseHook);
    ASSERT_TRUE(xdotool(x, {"mousemove_relative", "--", "5", "5"}));

    // The server delivers in order: once the later key press has arrived,
    // the move would have arrived before it.
    hook.addKeyboardHook([this] { ++keyboard; });
    ASSERT_TRUE(xdotool(x, {"key", "a"}));
    ASSERT_TRUE(waitUntil([&] { return keyboard > 0; }));
    EXPECT_EQ(mouse, 0);
}

TEST(XInputActivityHook, DoesNotStartWithoutAServer) {
    XInputActivityHook hook(":99999");
    EXPECT_FALSE(hook.initialize());
}

}  // namespace
}  // namespace platform::activity
