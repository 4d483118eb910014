// The D-Bus notification server against dunst on a private bus.
#include <gtest/gtest.h>

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QGuiApplication>
#include <QSignalSpy>

#include "platform/notifications/dbus_notification_server.h"
#include "tests/support/event_loop.h"
#include "tests/support/notification_desktop.h"

namespace platform::notifications {
namespace {

using test_support::awaitTask;
using test_support::NotificationDesktop;
using test_support::waitUntil;

// Actions are a flat list of key and label pairs, here three of them, with an empty label for
// default. Urgency must travel as a D-Bus byte, hence the uchar; 2 means critical. A different
// number gives a second notification its own body.
Notification callLike(const QString& number = "102") {
    return {.appName = "Corvala test",
            .summary = "Incoming call",
            .body = "Abonent: Ann, number: " + number,
            .actions = {"default", "", "answer", "Answer", "hangup", "Hangup call"},
            .hints = {{"urgency", QVariant::fromValue(uchar{2})}}};
}

// Turns the callback of notify into a return value by running the event loop until the id arrives.
// 0 means that none came, as a notification server does not hand out 0 as an id.
quint32 shownId(DbusNotificationServer& server, const Notification& notification) {
    std::optional<quint32> id;
    server.notify(notification, [&](quint32 shown) { id = shown; });
    waitUntil([&] { return id.has_value(); });
    return id.value_or(0);
}

TEST(DbusNotificationServer, ProbeTellsDunstsCapabilitiesAndAnEmptyBus) {
    NotificationDesktop desktop;
    ASSERT_TRUE(desktop.ready());
    DbusNotificationServer server(desktop.connection());
    const auto probe = awaitTask(server.probe());
    EXPECT_EQ(probe.outcome, ServerProbe::Outcome::answered);
    EXPECT_TRUE(probe.capabilities.contains("actions"));
    EXPECT_TRUE(probe.capabilities.contains("body-markup"));

    // A private bus on which no notification server runs, so the service name has no owner.
    NotificationDesktop empty(false);
    ASSERT_TRUE(empty.ready());
    DbusNotificationServer none(empty.connection());
    EXPECT_EQ(awaitTask(none.probe()).outcome, ServerProbe::Outcome::absent);
    // The name was never connected, so this QDBusConnection is invalid; the probe has to treat
    // that like a bus without a server. The temporary server lives to the end of the full
    // expression and so outlasts the awaited task.
    EXPECT_EQ(awaitTask(DbusNotificationServer(QDBusConnection("not connected")).probe()).outcome,
              ServerProbe::Outcome::absent);
}

// Owns the service name and answers every call with an error.
class RefusingServer : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells QtDBus that the message has been dealt with, so it adds no error reply
    // of its own.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        connection.send(message.createErrorReply(QDBusError::Failed, "broken server"));
        return true;
    }
};

TEST(DbusNotificationServer, ProbeReportsAServersError) {
    NotificationDesktop desktop(false);
    ASSERT_TRUE(desktop.ready());
    // A separately named connection makes the fake server a client of its own on the bus, apart
    // from the connection under test.
    auto other = QDBusConnection::connectToBus(desktop.busAddress(), "refusing server");
    RefusingServer refusing;
    // The object is registered before the name, so a caller who finds the name also finds
    // something behind it.
    ASSERT_TRUE(other.registerVirtualObject("/org/freedesktop/Notifications", &refusing));
    ASSERT_TRUE(other.registerService("org.freedesktop.Notifications"));

    DbusNotificationServer server(desktop.connection());
    const auto probe = awaitTask(server.probe());
    // A server that answers with an error is failed, not absent, and its text is passed on.
    EXPECT_EQ(probe.outcome, ServerProbe::Outcome::failed);
    EXPECT_EQ(probe.error, "broken server");
    // Qt keeps named connections in a global list, so the name has to be given back explicitly.
    QDBusConnection::disconnectFromBus("refusing server");
}

// Owns the service name, keeps every Notify and answers it with id 41.
class RecordingServer : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Any method is recorded and answered alike, so a call other than Notify would show up in the
    // count the test checks.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        calls.push_back(message);
        connection.send(message.createReply(QVariantList{quint32{41}}));
        return true;
    }
    std::vector<QDBusMessage> calls;
};

TEST(DbusNotificationServer, NotifyCarriesTheFreedesktopArgumentsAndTheImageAsPixels) {
    NotificationDesktop desktop(false);
    ASSERT_TRUE(desktop.ready());
    auto other = QDBusConnection::connectToBus(desktop.busAddress(), "recording server");
    RecordingServer recording;
    ASSERT_TRUE(other.registerVirtualObject("/org/freedesktop/Notifications", &recording));
    ASSERT_TRUE(other.registerService("org.freedesktop.Notifications"));

    DbusNotificationServer server(desktop.connection());
    // Set before notify, because the desktop-entry hint checked below takes this value.
    QGuiApplication::setDesktopFileName("corvala");
    auto notification = callLike();
    notification.image = QImage(3, 2, QImage::Format_ARGB32);
    notification.image.fill(QColor(10, 20, 30, 40));
    EXPECT_EQ(shownId(server, notification), 41u);
    ASSERT_EQ(recording.calls.size(), 1u);
    const QDBusMessage& call = recording.calls[0];
    EXPECT_EQ(call.member(), "Notify");
    // In order: application name, replaced id, icon, summary, body, actions, hints and time-out.
    // That puts the summary at index 3 and the hints at index 6.
    EXPECT_EQ(call.signature(), "susssasa{sv}i");
    EXPECT_EQ(call.arguments().at(3), "Incoming call");
    const auto hints = qdbus_cast<QVariantMap>(call.arguments().at(6));
    EXPECT_EQ(hints.value("urgency").value<uchar>(), 2);
    EXPECT_EQ(hints.value("desktop-entry"), "corvala");
    const auto image = hints.value("image-data").value<QDBusArgument>();
    // The image-data structure holds width, height, bytes per row, alpha flag, bits per sample,
    // channels and the pixel bytes. The fields have to be read in just this order.
    EXPECT_EQ(image.currentSignature(), "(iiibiiay)");
    int width = 0, height = 0, stride = 0, bits = 0, channels = 0;
    bool alpha = false;
    QByteArray pixels;
    image.beginStructure();
    image >> width >> height >> stride >> alpha >> bits >> channels >> pixels;
    image.endStructure();
    // A row of 3 pixels with 4 channels of 8 bits takes 12 bytes.
    EXPECT_EQ(std::tuple(width, height, stride, alpha, bits, channels), std::tuple(3, 2, 12, true, 8, 4));
    // The bytes are red, green, blue, alpha: 10, 20, 30, 40 in hex. Format_ARGB32 stores blue
    // first on little-endian machines, so the pixels must be converted before sending;
    // premultiplied colours would differ as well.
    EXPECT_EQ(pixels.left(4), QByteArray("\x0a\x14\x1e\x28"));
    QDBusConnection::disconnectFromBus("recording server");
}

TEST(DbusNotificationServer, ClicksAndClosesComeBackForTheirId) {
    NotificationDesktop desktop;
    ASSERT_TRUE(desktop.ready());
    DbusNotificationServer server(desktop.connection());
    QSignalSpy actions(&server, &NotificationServer::actionInvoked);
    QSignalSpy closes(&server, &NotificationServer::closed);

    const auto first = shownId(server, callLike());
    const auto second = shownId(server, callLike("103"));
    ASSERT_NE(first, 0u);
    ASSERT_NE(second, first);
    // An id can come back before dunst has put the notification on screen, and the click below
    // needs both of them displayed.
    ASSERT_TRUE(test_support::waitUntil([&] { return desktop.displayedCount() == 2; }));

    desktop.dunstctl({"action", "0"});  // the topmost, the oldest here
    ASSERT_TRUE(waitUntil([&] { return actions.size() == 1; }));
    EXPECT_EQ(actions[0], (QVariantList{first, "default"}));

    server.close(second);
    ASSERT_TRUE(waitUntil([&] { return !closes.isEmpty(); }));
    // Reason 3 is the standard's code for a notification closed by a CloseNotification call.
    EXPECT_EQ(closes[0], (QVariantList{second, 3u}));
}

TEST(DbusNotificationServer, ASignalForgedByAnotherClientIsIgnored) {
    NotificationDesktop desktop;
    ASSERT_TRUE(desktop.ready());
    DbusNotificationServer server(desktop.connection());
    QSignalSpy actions(&server, &NotificationServer::actionInvoked);
    const auto id = shownId(server, callLike());

    // The forger has its own unique name on the bus. Path, interface and member of its signal are
    // right, so only the sender tells it from one by the real server.
    auto forger = QDBusConnection::connectToBus(desktop.busAddress(), "forger");
    auto forged = QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                             "ActionInvoked");
    forged << id << QString("answer");
    ASSERT_TRUE(forger.send(forged));
    // A round trip through the bus daemon: the forged signal has been routed
    // before the real click below.
    forger.interface()->isServiceRegistered("org.freedesktop.Notifications");
    desktop.pickFromMenu("hangup");
    // Waits for the real click as the latest action, so a forged one delivered earlier would still
    // be in the spy.
    ASSERT_TRUE(waitUntil([&] { return !actions.isEmpty() && actions.last().at(1) == "hangup"; }));
    // One entry in all means that the forged answer was dropped and did not merely arrive first.
    EXPECT_EQ(actions.size(), 1);
    QDBusConnection::disconnectFromBus("forger");
}

}  // namespace
}  // namespace platform::notifications
