#pragma once

// The main window's desktop notification centre: the session bus's
// notification server, answering and hanging up through the SIP controller,
// the chats and the domain users' directory.

#include <QDBusConnection>
#include <memory>
#include <optional>

#include "app/features/chats/state/chat_environment.h"
#include "platform/state/handle.h"
#include "platform/state/ref.h"

namespace corvala {

// bus: where the notification server is reached; the session bus unless given.
platform::state::Override mainWindowNotificationCentre(std::optional<QDBusConnection> bus = std::nullopt);
// The chats' unread notifications, through the window's centre.
std::shared_ptr<UnreadChatNotification> centreUnreadChatNotification(platform::state::Ref& ref);

}  // namespace corvala
