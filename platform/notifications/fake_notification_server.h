#pragma once

#include <functional>
#include <map>
#include <vector>

#include "platform/notifications/notification_server.h"

namespace platform::notifications {

// A notification server in memory for unit tests: it answers the probe as
// told, shows every notification at once under the ids 1, 2, ..., and lets
// the test click actions.
class FakeNotificationServer : public NotificationServer {
    Q_OBJECT
public:
    ServerProbe answer{.outcome = ServerProbe::Outcome::answered, .capabilities = {QStringLiteral("actions")}, .error = {}};
    int probes = 0;
    // Every notification sent, by the id it was given.
    std::map<quint32, Notification> sent;
    std::vector<quint32> closes;
    // Held answers reach the client only on answerHeld(), as a busy bus may
    // deliver them after the server's signals about the notification.
    bool holdAnswers = false;
    void answerHeld();

    QCoro::Task<ServerProbe> probe() override;
    void notify(const Notification& notification, ShownHandler shown) override;
    void close(quint32 serverId) override;

    // The ids of the notifications on screen, oldest first.
    std::vector<quint32> shown() const;
    void click(quint32 serverId, const QString& actionKey) { emit actionInvoked(serverId, actionKey); }

private:
    std::vector<quint32> onScreen_;
    std::vector<std::function<void()>> held_;
};

}  // namespace platform::notifications
