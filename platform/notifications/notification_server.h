#pragma once

#include <QImage>
#include <QObject>
#include <QCoroTask>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace platform::notifications {

// One desktop notification as the server takes it. actions alternates keys
// and their labels ("default" is a click on the notification itself).
struct Notification {
    QString appName;
    QString summary;
    QString body;
    QStringList actions;
    QVariantMap hints;
    int timeoutMs = -1;
    // Sent as pixels ("image-data"), so the server needs no file of ours.
    QImage image{};
};

// What asking the server for its capabilities gave.
struct ServerProbe {
    enum class Outcome {
        absent,    // no session bus, or nobody serves (nor can start) notifications
        failed,    // the server answered with an error
        answered,  // capabilities holds its answer
    };
    Outcome outcome = Outcome::absent;
    QStringList capabilities;
    QString error;
};

// The desktop's notification server. The signals come only from the server
// itself and on the thread that made the object.
class NotificationServer : public QObject {
    Q_OBJECT
public:
    using ShownHandler = std::function<void(quint32 serverId)>;

    virtual QCoro::Task<ServerProbe> probe() = 0;
    // Does not wait for the server: shown gets the server's id once it
    // answers, and is not called when it refuses.
    virtual void notify(const Notification& notification, ShownHandler shown) = 0;
    virtual void close(quint32 serverId) = 0;

signals:
    void actionInvoked(quint32 serverId, const QString& actionKey);
    void closed(quint32 serverId, quint32 reason);
};

}  // namespace platform::notifications
