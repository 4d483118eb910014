/*
 * Keeps notifications in memory and records what the client asked for, emitting the closing signal
 * itself where a real server would.
 */
#include "platform/notifications/fake_notification_server.h"

#include <algorithm>
#include <utility>

namespace platform::notifications {

QCoro::Task<ServerProbe> FakeNotificationServer::probe() {
    ++probes;
    co_return answer;
}

void FakeNotificationServer::notify(const Notification& notification, ShownHandler shown) {
    // Entries are not erased from sent here, so its size yields fresh ids: after two notifications
    // the next gets 3.
    const auto id = static_cast<quint32>(sent.size() + 1);
    sent.emplace(id, notification);
    onScreen_.push_back(id);
    if (holdAnswers) {
        held_.push_back([shown = std::move(shown), id] { shown(id); });
    } else {
        shown(id);
    }
}

void FakeNotificationServer::answerHeld() {
    // The list is emptied first, so an answer that sends another notification adds to a new list,
    // not the one being walked.
    for (const auto& answer : std::exchange(held_, {})) answer();
}

void FakeNotificationServer::close(quint32 serverId) {
    closes.push_back(serverId);
    const auto at = std::find(onScreen_.begin(), onScreen_.end(), serverId);
    // An unknown or already closed id is recorded in closes but emits no signal.
    if (at == onScreen_.end()) return;
    onScreen_.erase(at);
    emit closed(serverId, 3);
}

std::vector<quint32> FakeNotificationServer::shown() const { return onScreen_; }

}  // namespace platform::notifications

#include "moc_fake_notification_server.cpp"
