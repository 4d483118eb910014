// The centre over a notification server in memory.
#include <gtest/gtest.h>

#include "platform/notifications/fake_notification_server.h"
#include "tests/app/features/notifications/state/centre_fixture.h"
#include "tests/support/event_loop.h"

namespace corvala {
namespace {

using platform::notifications::FakeNotificationServer;
using platform::notifications::ServerProbe;
using test_support::awaitTask;

// Starts each test with an active centre that has probed the server once. Server ids are given
// from 1 upwards, which is why tests click on 1 or 2.
class DesktopNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(awaitTask(centre().init()), NotificationCenterState::active); }

    DesktopNotificationCenter& centre() { return *fixture.centre; }
    // Returns even while the server holds back its answer, so the notification's id may still be
    // unknown afterwards.
    void ring(int callId, const Contact& from, const std::string& number) {
        awaitTask(centre().showCallStateNotification(callFrom(from, number), incoming(callId), callId));
    }
    // Takes the entry with the highest id, which is the newest; `sent` must not be empty.
    const platform::notifications::Notification& last() { return server.sent.rbegin()->second; }

    // The order matters: the reference and the fixture below are both initialised from this
    // pointer.
    std::shared_ptr<FakeNotificationServer> serverOwned = std::make_shared<FakeNotificationServer>();
    FakeNotificationServer& server = *serverOwned;
    CentreFixture fixture{serverOwned};
};

TEST(DesktopNotificationCenterInit, FollowsTheServersAnswerAndTheSetting) {
    using enum ServerProbe::Outcome;
    // "actions" is the capability that decides: "body" alone is unsupported, while "actions" alone
    // is enough to be paused. A failed probe gives error even when notifications are not wanted.
    const struct {
        ServerProbe answer;
        bool wanted;
        NotificationCenterState state;
    } cases[] = {
        {{answered, {"actions", "body"}, {}}, true, NotificationCenterState::active},
        {{answered, {"actions"}, {}}, false, NotificationCenterState::paused},
        {{answered, {"body"}, {}}, true, NotificationCenterState::unsupported},
        {{absent, {}, {}}, true, NotificationCenterState::unsupported},
        {{failed, {}, "broken"}, false, NotificationCenterState::error},
    };
    for (const auto& c : cases) {
        auto server = std::make_shared<FakeNotificationServer>();
        server->answer = c.answer;
        CentreFixture fixture(server);
        // Has to be set before init(), where the centre chooses between active and paused.
        fixture.notificationsWanted = c.wanted;
        EXPECT_EQ(awaitTask(fixture.centre->init()), c.state);
        EXPECT_EQ(fixture.centre->state().state, c.state);
    }
}

TEST_F(DesktopNotificationCenterTest, PausingStopsNewNotificationsAndResumingAsksTheServerNothing) {
    centre().pauseNotificationsCenter(true);
    ring(1, domainUser(7, "Ann"), "102");
    centre().showUnreadMessagesForChat("7", 1);
    // While paused, nothing is sent and no record is kept either, so resuming has nothing old to
    // show.
    EXPECT_TRUE(server.sent.empty());
    EXPECT_TRUE(centre().callNotifications().empty());

    centre().pauseNotificationsCenter(false);
    EXPECT_EQ(centre().state().state, NotificationCenterState::active);
    // The one probe is from SetUp; resuming relies on that earlier answer.
    EXPECT_EQ(server.probes, 1);
}

TEST_F(DesktopNotificationCenterTest, AnIncomingCallShowsItsCallerWithAnswerAndHangUp) {
    ring(4, domainUser(7, "Ann"), "102");
    ASSERT_EQ(server.sent.size(), 1u);
    EXPECT_EQ(last().appName, "Orvanta Nimbo");
    EXPECT_EQ(last().summary, "Incoming call");
    EXPECT_EQ(last().body, "Abonent: Ann, number: 102");
    // The list alternates key and label, as the desktop notification standard has it; "default" is
    // the click on the body and has an empty label.
    EXPECT_EQ(last().actions, (QStringList{"default", "", "answer", "Answer", "hangup", "Hangup call"}));
    // Urgency 2 is critical in the same standard, and it is sent as a byte, hence uchar.
    EXPECT_EQ(last().hints.value("urgency").value<uchar>(), 2);
    EXPECT_TRUE(last().hints.value("suppress-sound").toBool());
    EXPECT_EQ(last().image.width(), 1 + static_cast<int>(NotificationIcon::incomingCall));
    ASSERT_TRUE(centre().callNotifications().contains(4));

    // Both "default" and "answer" answer the call, "hangup" ends it, and "openChat" does nothing
    // on a call, so four clicks leave three entries. The record survives the first click, or the
    // later ones would find no call.
    for (const char* key : {"default", "answer", "hangup", "openChat"}) server.click(1, key);
    server.click(99, "answer");  // not ours
    EXPECT_EQ(fixture.asked, (std::vector<std::string>{"answer 4", "answer 4", "hangup 4"}));
}

// A busy bus can bring a click on a notification before the server's answer
// that names it; the click acts once the answer comes. A click on an id the
// server never gave is not kept once nothing is owed.
TEST_F(DesktopNotificationCenterTest, AClickBeforeTheServersAnswerActsOnceTheAnswerComes) {
    server.holdAnswers = true;
    ring(4, domainUser(7, "Ann"), "102");
    server.click(1, "answer");
    // Id 2 has not been given out, and it will belong to the next call.
    server.click(2, "hangup");
    EXPECT_TRUE(fixture.asked.empty());
    server.answerHeld();
    EXPECT_EQ(fixture.asked, std::vector<std::string>{"answer 4"});

    // If the early "hangup" on 2 were still kept, showing call 5 under that id would add "hangup
    // 5" here.
    server.holdAnswers = false;
    ring(5, domainUser(8, "Bob"), "103");  // shown as 2
    EXPECT_EQ(fixture.asked, std::vector<std::string>{"answer 4"});
}

TEST_F(DesktopNotificationCenterTest, OnlyIncomingCallsRingAndAQueueCallNamesItsGroup) {
    // An outgoing call completes without sending anything.
    awaitTask(centre().showCallStateNotification(callFrom(domainUser(7, "Ann"), "102"),
                                                 {.callId = 1, .callType = CallType::out}, 1));
    EXPECT_TRUE(server.sent.empty());

    fixture.groups[31] = ContactGroup{.id = 31, .displayName = "Sales"};
    // Group 31 is in the directory and 32 is not, so the second body falls back to "Unknown".
    const struct {
        std::int64_t group;
        QString body;
    } cases[] = {
        {31, "Incoming ACD call from number 102, group Sales"},
        {32, "Incoming ACD call from number 102, group Unknown"},
    };
    int callId = 2;
    for (const auto& c : cases) {
        // Each case has its own call id, so its record is looked up apart from the previous one,
        // and last() is the notification just sent.
        CallState call = incoming(callId);
        call.isAcd = true;
        call.groupAcdId = c.group;
        awaitTask(centre().showCallStateNotification(callFrom(domainUser(7, "Ann"), "102"), call, callId));
        EXPECT_EQ(last().summary, "Incoming ACD call");
        EXPECT_EQ(last().image.width(), 1 + static_cast<int>(NotificationIcon::incomingAcd));
        EXPECT_EQ(last().body, c.body);
        EXPECT_TRUE(std::holds_alternative<IncomingAcdNotification>(centre().callNotifications().at(callId)));
        ++callId;
    }
}

TEST_F(DesktopNotificationCenterTest, EndingOneCallClearsEveryNotificationButKeepsTheOtherRecords) {
    ring(1, domainUser(7, "Ann"), "102");
    ring(2, domainUser(8, "Bob"), "103");
    centre().showUnreadMessagesForChat("7", 1);
    ASSERT_EQ(server.shown().size(), 3u);

    // Three notifications are on show: two calls and a chat. Ending call 1 closes all three on the
    // server but erases only the record of call 1, so records can outlive what the user sees.
    centre().cancelCallNotificationsForCallId(1);
    EXPECT_TRUE(server.shown().empty());
    EXPECT_FALSE(centre().callNotifications().contains(1));
    EXPECT_TRUE(centre().callNotifications().contains(2));
    EXPECT_TRUE(centre().chatNotifications().contains("7"));

    centre().cancelCallNotificationsForCallId(5);  // no notification of its own: nothing happens
    // Still the three closes from before: a call without a record must not clear the others.
    EXPECT_EQ(server.closes.size(), 3u);
}

TEST_F(DesktopNotificationCenterTest, ANewUnreadCountReplacesTheChatsNotification) {
    centre().showUnreadMessagesForChat("7", 1);
    centre().showUnreadMessagesForChat("7", 2);
    // Replacing means closing id 1 and sending a new notification as id 2, not reusing the old id.
    EXPECT_EQ(server.closes, std::vector<quint32>{1});
    EXPECT_EQ(server.shown(), std::vector<quint32>{2});
    EXPECT_EQ(last().summary, "Unread messages");
    EXPECT_EQ(last().body, "You have 2 messages from chat with Ann");
    EXPECT_EQ(last().hints.value("category"), "im.received");
    EXPECT_EQ(last().image.width(), 1 + static_cast<int>(NotificationIcon::message));
    EXPECT_EQ(centre().chatNotifications().at("7").id, 2);
    EXPECT_EQ(centre().chatNotifications().at("7").unreadChatMessageCount, 2);

    server.click(2, "openChat");
    server.click(2, "default");
    // Opening the chat is both the named action and the default one, and the chat id "7" has been
    // resolved to Ann through the directory.
    EXPECT_EQ(fixture.asked, (std::vector<std::string>{"chat Ann", "chat Ann"}));

    centre().showUnreadMessagesForChat("12", 1);  // nobody in the directory
    EXPECT_EQ(server.sent.size(), 2u);
    // The whole id has to be a number. A bare std::stoll would read "7a" as 7 and show Ann's chat.
    EXPECT_THROW(centre().showUnreadMessagesForChat("7a", 1), std::invalid_argument);
}

TEST(DesktopNotificationCenterMarkup, NamesFromThePbxShowLiterally) {
    // The same name is tried with and without markup support: `escaped` is expected only from a
    // server that offers "body-markup", because a plain text server would show the entities
    // themselves.
    struct Case {
        std::string name;
        std::string escaped;
    };
    // The ampersand has to be escaped before the brackets, otherwise "&lt;" would turn into
    // "&amp;lt;".
    for (const Case& c : {Case{"A & <b>B</b>", "A &amp; &lt;b&gt;B&lt;/b&gt;"},
                          Case{"<img src=\"/dev/zero\">", "&lt;img src=&quot;/dev/zero&quot;&gt;"}}) {
        for (const bool markup : {true, false}) {
            SCOPED_TRACE(c.name);
            auto server = std::make_shared<FakeNotificationServer>();
            // Added to the default capabilities and not put in their place, so that "actions"
            // stays.
            if (markup) server->answer.capabilities.push_back("body-markup");
            CentreFixture fixture(server);
            awaitTask(fixture.centre->init());
            awaitTask(fixture.centre->showCallStateNotification(callFrom(domainUser(9, c.name), "104"), incoming(1), 1));
            EXPECT_EQ(server->sent.at(1).body, QString::fromStdString("Abonent: " + (markup ? c.escaped : c.name) + ", number: 104"));
            EXPECT_EQ(server->sent.at(1).summary, "Incoming call");
        }
    }
}

}  // namespace
}  // namespace corvala
