/*
 * Builds the desktop notification centre for the main window and joins it to the rest of the app.
 * windowPorts() gives the centre its way out to calls, chats, directory and settings as callbacks,
 * while CentreUnreadChats is the way in for the chats. Both look up their target when called, so
 * the parts can be created in any order and a changed setting counts from the next question on.
 */
#include "app/hub/main_window_notifications.h"

#include "app/features/chats/state/chats_notifier.h"
#include "app/features/contacts/state/directory.h"
#include "app/features/notifications/state/desktop_notification_center.h"
#include "app/features/notifications/state/notification_center.h"
#include "app/services/sip/sip_controller.h"
#include "app/session/account/domain.h"
#include "app/session/settings/settings.h"
#include "app/session/settings/settings_provider.h"
#include "app/ui/icons/icon_storage.h"
#include "platform/notifications/dbus_notification_server.h"

namespace corvala {
namespace {

template <typename Value>
std::optional<Value> lookUp(const SharedLookup<std::int64_t, Value>& lookup, std::int64_t id) {
    // The entry is copied out, so the result stays valid when the directory later replaces its
    // lookup. An unknown id gives nullopt.
    const Value* found = lookup->find(id);
    return found ? std::optional(*found) : std::nullopt;
}

QImage iconImage(NotificationIcon icon) {
    const auto& set = icons::IconStorage::x16();
    // The two incoming-call kinds have their own pictures; any other icon falls to the message
    // picture.
    const auto image = icon == NotificationIcon::incomingCall ? set.history_incoming()
                       : icon == NotificationIcon::incomingAcd ? set.history_group_incoming()
                                                               : set.message();
    // The picture comes from the x16 set but is rendered at 64 by 64.
    return image.pixmap({.width = 64, .height = 64}).toImage();
}

NotificationCenterPorts windowPorts(platform::state::Ref& ref) {
    return {
        .answerCall = [&ref](int callId) { ref.read(sipControllerProvider)->answerCall(callId); },
        .hangupCall = [&ref](int callId) { ref.read(sipControllerProvider)->hangupCall(callId); },
        .showChat = [&ref](const Contact& contact) { ref.notifier(chatsProvider)->showChat(contact); },
        .domainUserById =
            [&ref](std::int64_t id) { return lookUp(ref.read(contactsByIdProvider(ContactType::domainUsers)), id); },
        .domainGroupById =
            [&ref](std::int64_t id) { return lookUp(ref.read(groupsByIdProvider(ContactType::domainUsers)), id); },
        .domainName = [&ref] { return ref.read(domainProvider).domainName; },
        .notificationsWanted = [&ref] { return ref.read(settingsProvider)->systemNotifications(); },
        .icon = iconImage,
    };
}

class CentreUnreadChats final : public UnreadChatNotification {
public:
    explicit CentreUnreadChats(platform::state::Ref& ref) : ref_(ref) {}
    void showUnreadMessagesForChat(const std::string& chatId, std::int64_t count) override {
        // The centre is found at each call, so the chats' environment can be built before it.
        ref_.notifier(notificationCenterControllerProvider)->showUnreadMessagesForChat(chatId, count);
    }

private:
    platform::state::Ref& ref_;
};

}  // namespace

platform::state::Override mainWindowNotificationCentre(std::optional<QDBusConnection> bus) {
    // The connection is moved into the closure, because the centre is built later, when the
    // provider is first used, and the argument is gone by then.
    return notificationCenterControllerProvider.overrideWith([bus = std::move(bus)](platform::state::Ref& ref) {
        using platform::notifications::DbusNotificationServer;
        // The closure's connection is copied and not moved out, so a second build of the provider
        // would still find it. Without one the server's default constructor picks the bus.
        auto server = bus ? std::make_shared<DbusNotificationServer>(*bus) : std::make_shared<DbusNotificationServer>();
        return std::make_shared<DesktopNotificationCenter>(ref, std::move(server), windowPorts(ref));
    });
}

std::shared_ptr<UnreadChatNotification> centreUnreadChatNotification(platform::state::Ref& ref) {
    return std::make_shared<CentreUnreadChats>(ref);
}

}  // namespace corvala
