#pragma once

// Desktop notifications of incoming calls, as the call control reaches them.
// This base has no notification service: it reports itself unsupported and
// shows nothing. The desktop's centre (app/features/notifications/state)
// takes its place in the main window.

#include <QCoroTask>
#include <cstdint>
#include <string>

#include "app/core/models/call_records.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

enum class NotificationCenterState { loading, error, active, unsupported, paused };

struct NotificationCenter {
    NotificationCenterState state = NotificationCenterState::loading;

    friend bool operator==(const NotificationCenter&, const NotificationCenter&) = default;
};

class NotificationCenterNotifier : public platform::state::Notifier<NotificationCenter> {
public:
    explicit NotificationCenterNotifier(platform::state::Ref& ref)
        : Notifier(ref, {NotificationCenterState::unsupported}) {}

    // Registers with the desktop's notification service, once per process;
    // completes with the resulting state.
    virtual QCoro::Task<NotificationCenterState> init() { co_return state().state; }
    // Shows the incoming-call notification of an incoming call, with answer
    // and hang-up actions, while the centre is active.
    virtual QCoro::Task<> showCallStateNotification(CallDetails, CallState, int /*callId*/) { co_return; }
    // Removes the call's notification when one is shown.
    virtual void cancelCallNotificationsForCallId(int /*callId*/) {}
    // true pauses the notifications, false shows them again.
    virtual void pauseNotificationsCenter(bool /*pause*/) {}
    // Shows (or replaces) the notification of a chat with unread messages.
    virtual void showUnreadMessagesForChat(const std::string& /*chatId*/, std::int64_t /*count*/) {}

protected:
    NotificationCenterNotifier(platform::state::Ref& ref, NotificationCenter initial) : Notifier(ref, initial) {}
};

inline const auto notificationCenterControllerProvider =
    platform::state::notifier<NotificationCenterNotifier>({.name = "notificationCenterControllerProvider"});

}  // namespace corvala
