// The main window's notification centre end to end: the real SIP core
// registered at kamailio, sipp as the callers and as Ann who writes, the call
// rules and the chats, and dunst on a private bus as the desktop a user
// clicks. One core per process, so one story per test.
#include <gtest/gtest.h>

#include <QDBusMessage>
#include <QTextDocumentFragment>
#include <algorithm>

#include "app/features/calls/state/calls.h"
#include "app/features/calls/state/dialling.h"
#include "app/services/sip/sip_state.h"
#include "telvox/library_context.h"
#include "tests/app/features/notifications/state/notifying_window.h"
#include "tests/app/services/sip/registered_core.h"
#include "tests/support/event_loop.h"
#include "tests/support/loopback_network.h"
#include "tests/support/notification_desktop.h"
#include "tests/support/rtp_sink.h"

namespace corvala {
namespace {

using test_support::Sipp;
using test_support::awaitTask;
using test_support::waitUntil;

class NotificationCentreWire : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test_support::enterLoopbackNetwork(); }

    NotificationCentreWire() {
        awaitTask(notifying.window->controller().initSipCore());
        notifying.window->registerAccountAt(registrar.address(), kPassword);
        EXPECT_TRUE(waitUntil([&] {
            const auto status = scope().read(sipRegStatusProvider);
            return status && status->info.regIsActive;
        }));
        notifying.signIn();
    }

    ~NotificationCentreWire() override {
        notifying.window.reset();
        telvox::LibraryContext::close();
    }

    void SetUp() override {
        ASSERT_TRUE(desktop.ready());
        ASSERT_EQ(awaitTask(centre().init()), NotificationCenterState::active);
    }

    platform::state::Scope& scope() { return notifying.scope(); }
    DesktopNotificationCenter& centre() { return notifying.centre(); }
    CallControlPort& calls() { return *scope().read(callControlPortProvider); }

    // sipp calling 101 from `number` through the registrar; it waits for the
    // answer and the BYE, or takes a refusal.
    std::unique_ptr<Sipp> callingIn(const std::string& number, const std::string& contact = "pbx",
                                    const std::string& headers = "X-Info: notification") {
        return callingInThrough(registrar, media.port(), {.from = number, .contact = contact, .headers = headers});
    }
    void annWrites(const std::string& body) { sendMessageThrough(registrar, "text/plain", body); }
    // The ids of the calls that run, once there are `count`.
    std::vector<int> runningCalls(std::size_t count) {
        waitUntil([&] { return scope().read(activeCallsProvider).size() == count; });
        std::vector<int> ids;
        for (const auto& call : scope().read(activeCallsProvider)) ids.push_back(call.callId);
        return ids;
    }
    // Waits for the sipp to pass and its call to end here.
    bool ended(Sipp& sipp) {
        return waitUntil([&] { return scope().read(activeCallsProvider).empty(); }) && sipp.passed();
    }
    bool confirmed(int callId) {
        return waitUntil([&] {
            return scope().read(callStateProvider(callId)).state == telvox::PjsipInvState::pjsipInvStateConfirmed;
        });
    }
    bool shownCount(qsizetype count) {
        return waitUntil([&] { return desktop.shown().size() == count; });
    }
    bool displayed(int count) {
        return waitUntil([&] { return desktop.displayedCount() == count; });
    }
    // An ActionInvoked for every id the server may have given, sent by
    // another client of the bus rather than by the server.
    void forgeActions(const QString& actionKey) {
        auto forger = QDBusConnection::connectToBus(desktop.busAddress(), "forger");
        for (quint32 id = 1; id <= 20; ++id) {
            auto forged = QDBusMessage::createSignal("/org/freedesktop/Notifications",
                                                     "org.freedesktop.Notifications", "ActionInvoked");
            forged << id << actionKey;
            forger.send(forged);
        }
        // A round trip through the bus daemon: the forged signals have been routed.
        forger.interface()->isServiceRegistered("org.freedesktop.Notifications");
        QDBusConnection::disconnectFromBus("forger");
    }

    test_support::NotificationDesktop desktop;
    test_support::Kamailio registrar{"registrar.cfg", {{"PASSWORD", kPassword}}};
    test_support::RtpSink media;
    store::TempFolder documents;
    NotifyingWindow notifying{desktop.connection(), shippedDocumentsIn(documents.path())};
};

TEST_F(NotificationCentreWire, ACallIsAnsweredFromItsNotificationAndAnotherHungUpFromItsMenu) {
    auto first = callingIn("102");
    ASSERT_TRUE(shownCount(1));
    EXPECT_EQ(desktop.shown().front().toStdString(), "Orvanta Nimbo|Incoming call|Abonent: Ann, number: 102|CRITICAL");
    forgeActions("hangup");
    desktop.dunstctl({"action", "0"});
    const int answered = runningCalls(1).front();
    ASSERT_TRUE(confirmed(answered));
    calls().hangupCall(answered);
    ASSERT_TRUE(ended(*first)) << first->output();
    EXPECT_NE(first->messages().find("SIP/2.0 200 OK"), std::string::npos) << first->messages();
    ASSERT_TRUE(displayed(0));

    // Names come from the PBX: they read literally whatever markup they hold.
    auto second = callingIn("104");
    ASSERT_TRUE(shownCount(2));
    const QStringList fields = desktop.shown().back().split('|');
    ASSERT_EQ(fields.size(), 4);
    EXPECT_EQ(QTextDocumentFragment::fromHtml(fields[2]).toPlainText().toStdString(), "Abonent: A & <b>B</b>, number: 104");
    ASSERT_TRUE(displayed(1));
    desktop.pickFromMenu("hangup");
    ASSERT_TRUE(ended(*second)) << second->output();
    QStringList actions = desktop.lastMenu();
    for (auto& line : actions) line = line.section('[', 1).section(',', 1);
    actions.sort();
    EXPECT_EQ(actions.join(' ').toStdString(), "answer] default] hangup]") << desktop.lastMenu().join('\n').toStdString();
    EXPECT_EQ(second->messages().find("SIP/2.0 200 OK"), std::string::npos) << second->messages();
}

TEST_F(NotificationCentreWire, AnsweringOneOfTwoRingingCallsFromTheWindowClosesBothNotifications) {
    auto ann = callingIn("102");
    ASSERT_TRUE(displayed(1));
    auto bob = callingIn("103");
    ASSERT_TRUE(displayed(2));
    const auto ids = runningCalls(2);

    calls().answerCall(ids[0]);
    ASSERT_TRUE(displayed(0));
    EXPECT_FALSE(centre().callNotifications().contains(ids[0]));
    EXPECT_TRUE(centre().callNotifications().contains(ids[1]));
    for (const int id : ids) calls().hangupCall(id);
    EXPECT_TRUE(ann->passed()) << ann->output();
    EXPECT_TRUE(bob->passed()) << bob->output();
}

// Callers that get no notification come first: whatever they raised would
// stand before the queue call's notification.
TEST_F(NotificationCentreWire, OnlyIncomingCallsWhileActiveRingAndAnUnknownQueueGroupReadsUnknown) {
    centre().pauseNotificationsCenter(true);
    {
        auto caller = callingIn("102");
        calls().hangupCall(runningCalls(1).front());
        ASSERT_TRUE(ended(*caller)) << caller->output();
    }
    centre().pauseNotificationsCenter(false);
    {
        auto callback = callingIn("102", "__callback");
        const int call = runningCalls(1).front();
        ASSERT_TRUE(confirmed(call));  // answered by itself
        calls().hangupCall(call);
        ASSERT_TRUE(ended(*callback)) << callback->output();
    }
    {
        auto farEnd = std::make_unique<Sipp>(
            Sipp::Options("uas_answer").key("rtp_port", std::to_string(media.port())));
        registerFarEnd(registrar, *farEnd, "102");
        dialDetails(scope(), CallDetails::unknown("102", notifyingDomain), utils::DialOrigin::user);
        const int call = runningCalls(1).front();
        ASSERT_TRUE(confirmed(call));
        calls().hangupCall(call);
        ASSERT_TRUE(ended(*farEnd)) << farEnd->output();
    }
    calls().readyToRecieveCalls(true);
    auto queue = callingIn("102", "pbx", "X-AftercallTime: 30\nX-AutobreakTime: 15\nX-CallGroupId: 5\nX-CallType: ACD");
    ASSERT_TRUE(shownCount(1));
    EXPECT_EQ(desktop.shown().join('\n').toStdString(),
              "Orvanta Nimbo|Incoming ACD call|Incoming ACD call from number 102, group Unknown|CRITICAL");
    calls().hangupCall(runningCalls(1).front());
    EXPECT_TRUE(queue->passed()) << queue->output();
}

TEST_F(NotificationCentreWire, UnreadMessagesOfAKnownUserAreCountedInOneNotificationThatOpensTheChat) {
    annWrites("one");
    ASSERT_TRUE(shownCount(1));
    annWrites("two");
    ASSERT_TRUE(shownCount(2));
    EXPECT_EQ(desktop.shown().join('\n').toStdString(),
              "Orvanta Nimbo|Unread messages|You have 1 messages from chat with Ann|NORMAL\n"
              "Orvanta Nimbo|Unread messages|You have 2 messages from chat with Ann|NORMAL");
    ASSERT_TRUE(displayed(1));

    desktop.pickFromMenu("openChat");
    ASSERT_TRUE(waitUntil([&] { return !notifying.chatWindows->titles.empty(); }));
    EXPECT_EQ(notifying.chatWindows->titles, std::vector<QString>{"Chat with Ann"});
    EXPECT_EQ(scope().read(contactUnreadMessagesProvider(notifyingDirectoryUser(12, "102", "Ann"))), 0);
}

}  // namespace
}  // namespace corvala
