#pragma once

// The main window's desktop notification centre: the session bus's
// notification server, answering and hanging up through the SIP controller,
// the chats and the domain users' directory.

#include <memory>

#include "app/state/chats/chat_environment.h"
#include "platform/state/handle.h"
#include "platform/state/ref.h"

namespace corvala {

platform::state::Override mainWindowNotificationCentre();
// The chats' unread notifications, through the window's centre.
std::shared_ptr<UnreadChatNotification> centreUnreadChatNotification(platform::state::Ref& ref);

}  // namespace corvala
