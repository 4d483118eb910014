// The centre against dunst on a private bus: what a user sees and clicks.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/notifications/dbus_notification_server.h"
#include "tests/app/features/notifications/state/centre_fixture.h"
#include "tests/support/event_loop.h"
#include "tests/support/notification_desktop.h"

namespace corvala {
namespace {

using platform::notifications::DbusNotificationServer;
using test_support::awaitTask;
using test_support::waitUntil;

// Runs the centre against a real notification daemon, so results arrive later over the bus and
// each test waits for a condition before it checks.
class NotificationCenterOverDunst : public ::testing::Test {
protected:
    void SetUp() override {
        // The daemon has to be up before init() probes it.
        ASSERT_TRUE(desktop.ready());
        ASSERT_EQ(awaitTask(centre().init()), NotificationCenterState::active);
    }

    DesktopNotificationCenter& centre() { return *fixture.centre; }
    void ring(int callId, const Contact& from, const std::string& number) {
        awaitTask(centre().showCallStateNotification(callFrom(from, number), incoming(callId), callId));
    }
    // Dunst's count lags behind the centre's calls, so this waits for the exact number and tells
    // whether it was reached.
    bool displayed(int count) {
        return waitUntil([&] { return desktop.displayedCount() == count; });
    }

    // Declared first because the server takes its connection, and so it also outlives the server
    // and the centre.
    test_support::NotificationDesktop desktop;
    std::shared_ptr<DbusNotificationServer> serverOwned = std::make_shared<DbusNotificationServer>(desktop.connection());
    DbusNotificationServer& server = *serverOwned;
    CentreFixture fixture{serverOwned};
};

TEST_F(NotificationCenterOverDunst, ClicksAnswerAndHangUpTheirOwnCall) {
    ring(4, domainUser(7, "Ann"), "102");
    ASSERT_TRUE(displayed(1));
    desktop.dunstctl({"action", "0"});
    ASSERT_TRUE(waitUntil([&] { return !fixture.asked.empty(); }));
    EXPECT_EQ(fixture.asked, std::vector<std::string>{"answer 4"});

    ring(5, domainUser(8, "Bob"), "103");
    ASSERT_TRUE(displayed(2));
    desktop.pickFromMenu("hangup");
    ASSERT_TRUE(waitUntil([&] { return fixture.asked.size() == 2; }));
    // Both calls on display offer "hangup", and the test does not fix which entry the menu takes,
    // so only the start of the text is compared.
    EXPECT_EQ(fixture.asked.back().substr(0, 7), "hangup ");
}

TEST_F(NotificationCenterOverDunst, ANewUnreadCountReplacesTheShownOneAndOpensTheChat) {
    QSignalSpy closes(&server, &DbusNotificationServer::closed);
    centre().showUnreadMessagesForChat("7", 1);
    ASSERT_TRUE(displayed(1));
    centre().showUnreadMessagesForChat("7", 2);
    // Waiting for the close comes first, since a count of 1 would already be true with the old
    // notification.
    ASSERT_TRUE(waitUntil([&] { return closes.size() == 1; }));
    // Reason 3 in the desktop notification standard means closed by a CloseNotification call, not
    // expired or dismissed by the user.
    EXPECT_EQ(closes[0].at(1).toUInt(), 3u);
    ASSERT_TRUE(displayed(1));

    desktop.pickFromMenu("openChat");
    ASSERT_TRUE(waitUntil([&] { return !fixture.asked.empty(); }));
    EXPECT_EQ(fixture.asked, std::vector<std::string>{"chat Ann"});
}

TEST_F(NotificationCenterOverDunst, ACallEndedBeforeTheServerAnsweredLeavesNothingShown) {
    QSignalSpy closes(&server, &DbusNotificationServer::closed);
    ring(1, domainUser(7, "Ann"), "102");
    // Called without waiting for the display, so the centre may not know the id yet and has to
    // close the notification once it does.
    centre().cancelCallNotificationsForCallId(1);
    // The close signal is awaited first because the count is also 0 before the notification
    // appears.
    ASSERT_TRUE(waitUntil([&] { return closes.size() == 1; }));
    EXPECT_EQ(desktop.displayedCount(), 0);
}

}  // namespace
}  // namespace corvala
