#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <QImage>
#include <QObject>

#include "app/core/models/notification_center/notification_records.h"
#include "app/features/notifications/state/notification_center.h"
#include "platform/notifications/notification_server.h"

namespace corvala {

enum class NotificationIcon { incomingCall, incomingAcd, message };

// What the centre reaches in the window: the SIP controller's answer and
// hang-up, the chats, the domain users' directory and the settings.
struct NotificationCenterPorts {
    std::function<void(int callId)> answerCall;
    std::function<void(int callId)> hangupCall;
    std::function<void(const Contact&)> showChat;
    std::function<std::optional<Contact>(std::int64_t id)> domainUserById;
    std::function<std::optional<ContactGroup>(std::int64_t id)> domainGroupById;
    std::function<std::string()> domainName;
    // The setting "systemNotifications".
    std::function<bool()> notificationsWanted;
    std::function<QImage(NotificationIcon)> icon;
};

// The notification centre over the desktop's notification server. Every
// notification shown gets the next number as its id; the server's own id is
// kept beside it, and only a click on a notification the centre showed acts.
class DesktopNotificationCenter : public NotificationCenterNotifier {
public:
    DesktopNotificationCenter(platform::state::Ref& ref,
                              std::shared_ptr<platform::notifications::NotificationServer> server,
                              NotificationCenterPorts ports);

    QCoro::Task<NotificationCenterState> init() override;
    void pauseNotificationsCenter(bool pause) override;
    QCoro::Task<> showCallStateNotification(CallDetails details, CallState call, int callId) override;
    void cancelCallNotificationsForCallId(int callId) override;
    // chatId: the contact's id in decimal; throws std::invalid_argument otherwise.
    void showUnreadMessagesForChat(const std::string& chatId, std::int64_t count) override;
    void cancelCallNotificationsForChatId(const std::string& chatId);

    // The records of the notifications shown, by call id and by chat id.
    const std::map<int, CallNotification>& callNotifications() const { return calls_; }
    const std::map<std::string, UnreadChatMessagesNotification>& chatNotifications() const { return chats_; }

private:
    // A notification sent to the server; serverId is empty until it answers.
    struct Sent {
        NotificationData data;
        std::optional<quint32> serverId;
        bool dismissed = false;
    };

    bool active() const { return state().state == NotificationCenterState::active; }
    void send(NotificationData data, platform::notifications::Notification notification);
    void dismiss(int id);
    void clearAll();
    void onShown(int id, quint32 serverId);
    void onAction(quint32 serverId, const QString& actionKey);
    void onClosed(quint32 serverId);
    void takeEarlyActions(quint32 serverId);
    bool awaitingServerIds() const;
    QString bodyText(const QString& text) const;

    std::shared_ptr<platform::notifications::NotificationServer> server_;
    NotificationCenterPorts ports_;
    bool bodyMarkup_ = false;
    int counter_ = 0;
    std::map<int, CallNotification> calls_;
    std::map<std::string, UnreadChatMessagesNotification> chats_;
    std::map<int, Sent> sent_;
    // Clicks on ids not known yet, kept while the server owes an id: its
    // signals can arrive before its answer to the notification they are about.
    std::vector<std::pair<quint32, QString>> earlyActions_;
    QObject signalContext_;  // ends the server's connections to this centre with it
};

}  // namespace corvala
