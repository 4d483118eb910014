// Raw XInput 2 events from a real X server (Xvfb) that xdotool drives.
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>

#include "platform/activity/activity_hook.h"
#include "support/event_loop.h"

namespace platform::activity {
namespace {

using testsupport::waitUntil;

// An X server of its own on a free display, ended with the test.
class Xvfb {
public:
    Xvfb() {
        server_.start("Xvfb", {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "640x480x24"});
        waitUntil([&] {
            output_ += server_.readAllStandardOutput().toStdString();
            return output_.find('\n') != std::string::npos || server_.state() == QProcess::NotRunning;
        });
        if (output_.find('\n') != std::string::npos) display_ = ":" + output_.substr(0, output_.find('\n'));
    }
    ~Xvfb() {
        server_.terminate();
        if (!server_.waitForFinished(10000)) server_.kill();
    }

    const std::string& display() const { return display_; }

    // Runs xdotool against this display and waits for it to end.
    bool xdotool(const QStringList& arguments) const {
        QProcess tool;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("DISPLAY", QString::fromStdString(display_));
        tool.setProcessEnvironment(environment);
        tool.start("xdotool", arguments);
        return tool.waitForFinished(10000) && tool.exitCode() == 0;
    }

private:
    QProcess server_;
    std::string output_;
    std::string display_;
};

class XInputActivityHookTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(x.display().empty()) << "Xvfb did not start";
        ASSERT_TRUE(hook.initialize());
    }

    Xvfb x;
    XInputActivityHook hook{x.display()};
    int mouse = 0;
    int keyboard = 0;
};

TEST_F(XInputActivityHookTest, RealInputReachesTheHooksOfItsKind) {
    hook.addMouseHook([this] { ++mouse; });
    hook.addKeyboardHook([this] { ++keyboard; });

    // A relative move makes raw motion; an absolute one is a warp and makes none.
    ASSERT_TRUE(x.xdotool({"mousemove_relative", "--", "5", "5"}));
    ASSERT_TRUE(waitUntil([&] { return mouse > 0; }));
    const int mouseBeforeKey = mouse;
    ASSERT_TRUE(x.xdotool({"key", "a"}));
    ASSERT_TRUE(waitUntil([&] { return keyboard > 0; }));
    EXPECT_EQ(mouse, mouseBeforeKey);
    ASSERT_TRUE(x.xdotool({"click", "1"}));
    ASSERT_TRUE(waitUntil([&] { return mouse > mouseBeforeKey; }));
}

TEST_F(XInputActivityHookTest, RemovedHooksHearNothing) {
    const int mouseHook = hook.addMouseHook([this] { ++mouse; });
    hook.removeHook(mouseHook);
    ASSERT_TRUE(x.xdotool({"mousemove_relative", "--", "5", "5"}));

    // The server delivers in order: once the later key press has arrived,
    // the move would have arrived before it.
    hook.addKeyboardHook([this] { ++keyboard; });
    ASSERT_TRUE(x.xdotool({"key", "a"}));
    ASSERT_TRUE(waitUntil([&] { return keyboard > 0; }));
    EXPECT_EQ(mouse, 0);
}

TEST(XInputActivityHook, DoesNotStartWithoutAServer) {
    XInputActivityHook hook(":99999");
    EXPECT_FALSE(hook.initialize());
}

}  // namespace
}  // namespace platform::activity
