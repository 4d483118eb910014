#pragma once

#include <QDBusConnection>

#include "platform/notifications/notification_server.h"

namespace platform::notifications {

// org.freedesktop.Notifications on a D-Bus connection (the session bus by
// default). The server's signals are taken only from the current owner of
// the service name, so another bus client cannot fake a click.
class DbusNotificationServer : public NotificationServer {
    Q_OBJECT
public:
    explicit DbusNotificationServer(QDBusConnection bus = QDBusConnection::sessionBus());

    QCoro::Task<ServerProbe> probe() override;
    void notify(const Notification& notification, ShownHandler shown) override;
    void close(quint32 serverId) override;

private slots:
    void onActionInvoked(uint serverId, const QString& actionKey);
    void onClosed(uint serverId, uint reason);

private:
    QCoro::Task<bool> serviceReachable();

    QDBusConnection bus_;
};

}  // namespace platform::notifications
