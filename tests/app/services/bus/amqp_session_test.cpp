#include "app/services/bus/amqp_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdint>
#include <optional>

#include "app/services/bus/amqp_connection.h"
#include "app/services/bus/bus_messages.h"
#include "pbx_broker_side.h"
#include "tests/support/event_loop.h"
#include "tests/support/resident_memory.h"

namespace corvala {
namespace {

using test_support::CuttableLink;
using test_support::PausedBroker;
using test_support::PbxBrokerSide;
using test_support::SilentBroker;
using test_support::waitUntil;

class AmqpSessionTest : public testing::Test {
protected:
    // Nothing an earlier run of the test left in its queue is handed over.
    AmqpSessionTest() { pbx.emptyQueue(queue.queue); }

    // A queue of the test's own: queues outlive the sessions that made them.
    const std::string login = std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + "@dom";
    OperatorQueue queue{operatorQueueName(login), commandExchange, operatorRoutingKey(login)};
    PbxBrokerSide pbx;
    // What the session told this thread, through queued signals (a
    // QSignalSpy would record on the session's thread and leave this loop
    // asleep).
    QObject receiver;
    std::vector<QByteArray> deliveries;
    std::vector<QString> failures;
    int consumers = 0;
    int tearDowns = 0;
    int publications = 0;

    std::unique_ptr<AmqpSession> session(const BrokerAddress& address = PbxBrokerSide::address()) {
        auto session = std::make_unique<AmqpSession>(address, queue);
        QObject::connect(session.get(), &AmqpSession::delivered, &receiver,
                         [this](const QByteArray& body) { deliveries.push_back(body); });
        QObject::connect(session.get(), &AmqpSession::failed, &receiver,
                         [this](const QString& error) { failures.push_back(error); });
        QObject::connect(session.get(), &AmqpSession::consuming, &receiver, [this] { ++consumers; });
        QObject::connect(session.get(), &AmqpSession::tornDown, &receiver, [this] { ++tearDowns; });
        QObject::connect(session.get(), &AmqpSession::published, &receiver, [this] { ++publications; });
        return session;
    }

    std::unique_ptr<AmqpSession> consumingSession() {
        auto consuming = session();
        EXPECT_TRUE(waitUntil([&] { return consumers == 1; }));
        return consuming;
    }
};

TEST_F(AmqpSessionTest, CommandsComeInAndEventsGoOutByteForByte) {
    auto bus = consumingSession();
    EXPECT_TRUE(pbx.queueExists("mq.notify.corvala." + login));

    const std::string command = R"({"payload":{"event":"LocalMakeCall","number":"201"}})";
    pbx.sendCommand("notify.corvala." + login, command);
    pbx.sendCommand("notify.corvala.other@dom", "not for us");
    pbx.sendCommand("notify.corvala." + login, "second");
    ASSERT_TRUE(waitUntil([&] { return deliveries.size() == 2; }));
    EXPECT_EQ(deliveries, (std::vector<QByteArray>{QByteArray::fromStdString(command), "second"}));

    const std::string event = R"({"headers":{"process":"k"},"payload":{"event":"StateOperator"}})";
    bus->publish(qvtEventsExchange, event);
    EXPECT_EQ(pbx.nextEvent(), event);
    EXPECT_TRUE(failures.empty());
}

// The operator signs in to a backlog of commands. They flow at the pace the
// GUI thread takes them: at most a prefetch of them wait in its event queue
// (a marker posted behind a delivery finds no more ahead of it), the heap
// stays flat all along, an event published meanwhile goes out, and the last command
// is handled, each once.
TEST_F(AmqpSessionTest, ABacklogAtSignInFlowsAtThePaceOfTheGuiThread) {
    constexpr int backlog = 100'000;
    const auto command = [](int i) {
        return R"({"headers":{"process":"k"},"payload":{"event":"LocalSetState","state":"op_break","n":)" +
               std::to_string(i) + "}}";
    };
    pbx.fillQueue(queue, backlog, command);
    const std::int64_t before = test_support::heapBytesInUse();
    std::int64_t peak = 0;

    AmqpSession bus(PbxBrokerSide::address(), queue);
    int handled = 0;
    QByteArray last;
    std::optional<int> markerAfter;
    int deepestQueue = 0;
    QObject::connect(&bus, &AmqpSession::delivered, &receiver, [&](const QByteArray& body) {
        ++handled;
        last = body;
        if (handled % 1000 == 0) peak = std::max(peak, test_support::heapBytesInUse() - before);
        if (handled == 1) bus.publish(qvtEventsExchange, "presence during the backlog");
        if (markerAfter) return;
        markerAfter = handled;
        QMetaObject::invokeMethod(
            &receiver,
            [&] {
                deepestQueue = std::max(deepestQueue, handled - *markerAfter);
                markerAfter.reset();
            },
            Qt::QueuedConnection);
    });
    ASSERT_TRUE(waitUntil([&] { return handled >= backlog; }, std::chrono::seconds(150))) << handled << " handled";
    QCoreApplication::processEvents();

    std::fprintf(stderr, "%d commands: at most %d queued ahead of a GUI event, heap at most %+.1f MB\n", handled,
                 deepestQueue, static_cast<double>(peak) / 1e6);
    EXPECT_EQ(handled, backlog);
    EXPECT_EQ(last.toStdString(), command(backlog - 1));
    EXPECT_LE(deepestQueue, AmqpConnection::prefetch);
    EXPECT_LT(peak, 16 << 20) << "bytes more on the heap during the backlog";
    EXPECT_EQ(pbx.nextEvent(), "presence during the backlog");
}

// The connection drops after a command was handled but before its
// acknowledgement reached the broker, which hands it over again with the one
// behind it: each is handled once, and the next command as usual.
TEST_F(AmqpSessionTest, ACommandHandledBeforeTheConnectionDroppedIsNotHandledAgain) {
    pbx.fillQueue(queue, 2, [](int i) { return "command " + std::to_string(i); });
    CuttableLink link(PbxBrokerSide::address());
    auto bus = session(link.address());
    QObject::connect(bus.get(), &AmqpSession::delivered, &receiver, [&] {
        if (deliveries.size() == 1) link.cut();
    });
    ASSERT_TRUE(waitUntil([&] { return !deliveries.empty(); }));
    ASSERT_TRUE(waitUntil([&] { return pbx.commandsWaiting(queue.queue) == 2; })) << "the broker took both back";
    pbx.sendCommand(queue.routingKey, "after");
    link.mend();
    ASSERT_TRUE(waitUntil([&] { return !deliveries.empty() && deliveries.back() == "after"; }));
    EXPECT_EQ(deliveries, (std::vector<QByteArray>{"command 0", "command 1", "after"}));
    EXPECT_EQ(consumers, 2);
}

// A command over the bound is skipped frame by frame as it arrives, never
// held whole (40 of 16 MB waiting at sign-in kept over 100 MB): the session
// tells its size, and the next command is handled.
TEST_F(AmqpSessionTest, ACommandOverTheBoundIsSkippedUnreadAndTheNextHandled) {
    const std::string large(16 << 20, 'x');
    auto bus = consumingSession();
    std::vector<quint64> refused;
    QObject::connect(bus.get(), &AmqpSession::refused, &receiver, [&](quint64 bytes) { refused.push_back(bytes); });
    ASSERT_TRUE(test_support::resetPeakResident());
    const std::int64_t before = test_support::peakResidentBytes();
    for (int i = 0; i < 4; ++i) pbx.sendCommand(operatorRoutingKey(login), large);
    pbx.sendCommand(operatorRoutingKey(login), "next");
    ASSERT_TRUE(waitUntil([&] { return !deliveries.empty(); }));
    EXPECT_EQ(refused, std::vector<quint64>(4, large.size()));
    EXPECT_EQ(deliveries, std::vector<QByteArray>{"next"});
    EXPECT_LT(test_support::peakResidentBytes() - before, 8 << 20) << "bytes more at the peak";
}

TEST_F(AmqpSessionTest, AMissingEventsExchangeLeavesTheCommandsFlowing) {
    auto bus = consumingSession();
    pbx.deleteEventsExchange();
    bus->publish(qvtEventsExchange, "lost");
    ASSERT_TRUE(waitUntil([&] { return !failures.empty(); }));
    EXPECT_TRUE(failures.front().contains("404")) << failures.front().toStdString();

    pbx.sendCommand(operatorRoutingKey(login), "still here");
    ASSERT_TRUE(waitUntil([&] { return !deliveries.empty(); }));

    pbx.declareEventsExchange();
    bus->publish(qvtEventsExchange, "after");
    EXPECT_EQ(pbx.nextEvent(), "after");
}

TEST_F(AmqpSessionTest, TearDownDeletesTheQueue) {
    auto bus = consumingSession();
    bus->tearDown();
    ASSERT_TRUE(waitUntil([&] { return tearDowns == 1; }));
    EXPECT_FALSE(pbx.queueExists(queue.queue));
    EXPECT_TRUE(failures.empty());
}

TEST_F(AmqpSessionTest, ABrokerThatStopsAndStartsAgainGetsTheConsumerBack) {
    auto bus = consumingSession();
    PbxBrokerSide::broker("stop");
    // The broker runs again for the tests after this one, whatever happens here.
    struct Resume {
        ~Resume() { PbxBrokerSide::broker("resume"); }
    };
    {
        Resume resume;
        ASSERT_TRUE(waitUntil([&] { return !failures.empty(); })) << "the loss is noticed";
        bus->publish(qvtEventsExchange, "while away");
    }
    PbxBrokerSide pbxAgain;
    ASSERT_TRUE(waitUntil([&] { return consumers == 2; }, std::chrono::seconds(30)));
    pbxAgain.sendCommand(operatorRoutingKey(login), "back");
    ASSERT_TRUE(waitUntil([&] { return !deliveries.empty(); }));
    EXPECT_EQ(deliveries.front(), "back");
    bus->publish(qvtEventsExchange, "after");
    EXPECT_EQ(pbxAgain.nextEvent(), "after") << "nothing kept from while the broker was away";
}

TEST_F(AmqpSessionTest, WrongCredentialsFailAndAreNeverInTheError) {
    auto address = PbxBrokerSide::address();
    address.password = "secret-word";
    auto refused = session(address);
    ASSERT_TRUE(waitUntil([&] { return !failures.empty(); }));
    EXPECT_FALSE(failures.front().contains("secret-word"));

    refused->tearDown();
    EXPECT_TRUE(waitUntil([&] { return tearDowns == 1; })) << "ends also without a connection";
}

// Where no broker answers, each attempt fails within the answer limit (a
// host that drops packets held the thread for two minutes), and a tear-down
// asked meanwhile ends.
TEST_F(AmqpSessionTest, AnAddressWhereNoBrokerAnswersFailsInTime) {
    struct Case {
        SilentBroker::Kind kind;
        const char* failedStep;
    };
    for (const Case c : {Case{SilentBroker::Kind::takesNoConnection, "connect: "},
                         Case{SilentBroker::Kind::acceptsAndIsSilent, "login: "}}) {
        SCOPED_TRACE(c.failedStep);
        SilentBroker silent(c.kind);
        failures.clear();
        tearDowns = 0;
        auto bus = session(silent.address());
        ASSERT_TRUE(waitUntil([&] { return !failures.empty(); }));
        EXPECT_TRUE(failures.front().startsWith(c.failedStep)) << failures.front().toStdString();
        bus->tearDown();
        EXPECT_TRUE(waitUntil([&] { return tearDowns == 1; }));
    }
}

// The main thread ends sessions: it never waits for a broker's answer.
TEST_F(AmqpSessionTest, EndingASessionDoesNotWaitForItsBroker) {
    SilentBroker silent(SilentBroker::Kind::acceptsAndIsSilent);
    auto bus = session(silent.address());
    const int connection = silent.acceptApp();
    ASSERT_GE(connection, 0);
    bus.reset();
    EXPECT_TRUE(SilentBroker::stillOpen(connection)) << "the end waited until the login gave up";
}

// The waiting step's failure is judged from that step: a step of the
// session's start that a loaded machine made fail is not it, and the new
// session starts once the broker answers again, not while it resumes.
TEST_F(AmqpSessionTest, ABrokerThatStopsAnsweringFailsTheWaitingStepInTime) {
    auto bus = consumingSession();
    failures.clear();
    {
        PausedBroker paused;
        // The first event opens the events channel and declares the
        // exchange: steps that wait for the broker's answer.
        const auto step = std::chrono::steady_clock::now();
        bus->publish(qvtEventsExchange, "unanswered");
        ASSERT_TRUE(waitUntil([&] { return !failures.empty(); })) << publications << " published to a paused broker";
        EXPECT_GE(std::chrono::steady_clock::now() - step, AmqpSession::answerLimit) << "failed before its limit";
        EXPECT_TRUE(failures.front().contains("timed out")) << failures.front().toStdString();
        bus->tearDown();
        EXPECT_TRUE(waitUntil([&] { return tearDowns == 1; })) << "the tear-down is not held up";
    }
    ASSERT_TRUE(pbx.queueExists(queue.queue)) << "the broker answers the PBX again";
    auto again = session();
    EXPECT_TRUE(waitUntil([&] { return consumers == 2; })) << "the broker serves again once it answers";
}

}  // namespace
}  // namespace corvala
