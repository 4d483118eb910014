/*
 * Talks to the desktop's notification service over D-Bus without blocking the caller. A probe
 * first asks the bus whether the service runs or can be started, and only then asks the service
 * for its capabilities. Notifications go out as asynchronous calls whose replies bring back the
 * server's ids. Clicks and closings arrive separately as D-Bus signals, which private slots pass
 * on as this object's own signals, carrying those same ids.
 */
#include "platform/notifications/dbus_notification_server.h"

#include <QCoroDBusPendingCall>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QGuiApplication>

namespace platform::notifications {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
// Copies service, so it has to be defined after it: globals of one source file are initialised
// from top to bottom.
const QString interface = service;

QDBusMessage serverCall(const QString& method, const QVariantList& arguments = {}) {
    auto message = QDBusMessage::createMethodCall(service, path, interface, method);
    message.setArguments(arguments);
    return message;
}

QDBusMessage busCall(const QString& method, const QVariantList& arguments = {}) {
    auto message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                  QStringLiteral("/org/freedesktop/DBus"),
                                                  QStringLiteral("org.freedesktop.DBus"), method);
    message.setArguments(arguments);
    return message;
}

// The hint's (iiibiiay): width, height, row stride, alpha, bits per sample,
// channels and the RGBA bytes.
QVariant imageData(const QImage& image) {
    // With four bytes to a pixel the rows need no padding: an image 10 pixels wide has a stride of
    // 40.
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    QDBusArgument argument;
    argument.beginStructure();
    // The order and types of these values form the structure's D-Bus signature, so the casts and
    // literals matter. The QByteArray copies the pixels, because rgba is gone when this function
    // returns.
    argument << rgba.width() << rgba.height() << static_cast<int>(rgba.bytesPerLine()) << true << 8 << 4
             << QByteArray(reinterpret_cast<const char*>(rgba.constBits()), rgba.sizeInBytes());
    argument.endStructure();
    return QVariant::fromValue(argument);
}

}  // namespace

DbusNotificationServer::DbusNotificationServer(QDBusConnection bus) : bus_(std::move(bus)) {
    // Without a bus there is nothing to subscribe to, and probe() reports the default outcome,
    // absent.
    if (!bus_.isConnected()) return;
    // Slots named as strings are matched at run time, so these signatures must stay the same as
    // the slots declared in the header.
    bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this, SLOT(onClosed(uint, uint)));
}

// Asks the bus itself rather than the service, so that a missing service can be told from one that
// fails.
QCoro::Task<bool> DbusNotificationServer::serviceReachable() {
    const auto hasOwner = busCall(QStringLiteral("NameHasOwner"), QVariantList{service});
    const auto owner = co_await qCoro(bus_.asyncCall(hasOwner)).waitForFinished();
    if (owner.type() == QDBusMessage::ReplyMessage && owner.arguments().value(0).toBool()) co_return true;
    // Nobody owns the name yet, but the bus may be able to start the service on demand; the
    // GetCapabilities call in probe() would then start it.
    const auto listActivatable = busCall(QStringLiteral("ListActivatableNames"));
    const auto activatable = co_await qCoro(bus_.asyncCall(listActivatable)).waitForFinished();
    co_return activatable.type() == QDBusMessage::ReplyMessage &&
        activatable.arguments().value(0).toStringList().contains(service);
}

QCoro::Task<ServerProbe> DbusNotificationServer::probe() {
    if (!bus_.isConnected() || !co_await serviceReachable()) co_return ServerProbe{};
    const auto getCapabilities = serverCall(QStringLiteral("GetCapabilities"));
    const auto reply = co_await qCoro(bus_.asyncCall(getCapabilities)).waitForFinished();
    // Errors made by the bus, such as a timeout, come here too, not just those the service
    // returns.
    if (reply.type() != QDBusMessage::ReplyMessage)
        co_return ServerProbe{.outcome = ServerProbe::Outcome::failed, .capabilities = {}, .error = reply.errorMessage()};
    co_return ServerProbe{.outcome = ServerProbe::Outcome::answered,
                          .capabilities = reply.arguments().value(0).toStringList(),
                          .error = {}};
}

void DbusNotificationServer::notify(const Notification& notification, ShownHandler shown) {
    QVariantMap hints = notification.hints;
    // The pixels replace an "image-data" entry the caller may have put into the hints.
    if (!notification.image.isNull()) hints.insert(QStringLiteral("image-data"), imageData(notification.image));
    // The desktop shows the notification under the program's menu entry: its icon and name.
    if (const QString entry = QGuiApplication::desktopFileName(); !entry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), entry);
    // The server checks the argument types: quint32 and qint32 travel as u and i. The zero asks
    // for a new notification instead of replacing one.
    const auto call = serverCall(QStringLiteral("Notify"),
                                 {notification.appName, quint32{0}, QString(), notification.summary, notification.body,
                                  notification.actions, hints, qint32{notification.timeoutMs}});
    // As a child of this object, the watcher goes away with it, and shown is then not called any
    // more.
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [shown = std::move(shown)](auto* finished) {
        // The watcher is still emitting its signal here, so it can't be deleted directly.
        finished->deleteLater();
        const auto reply = finished->reply();
        if (reply.type() == QDBusMessage::ReplyMessage) shown(reply.arguments().value(0).toUInt());
    });
}

void DbusNotificationServer::close(quint32 serverId) {
    // Sent without waiting for a reply; the closing is reported by the NotificationClosed signal,
    // through onClosed().
    bus_.send(serverCall(QStringLiteral("CloseNotification"), {serverId}));
}

void DbusNotificationServer::onActionInvoked(uint serverId, const QString& actionKey) {
    emit actionInvoked(serverId, actionKey);
}

void DbusNotificationServer::onClosed(uint serverId, uint reason) { emit closed(serverId, reason); }

}  // namespace platform::notifications

#include "moc_dbus_notification_server.cpp"
