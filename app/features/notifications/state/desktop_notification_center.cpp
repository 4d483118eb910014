#include "app/features/notifications/state/desktop_notification_center.h"

#include <algorithm>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "app/session/instance/instance_handles.h"

namespace corvala {
namespace {

using platform::notifications::Notification;
using platform::notifications::ServerProbe;

const QString defaultKey = QStringLiteral("default");
const QString answerKey = QStringLiteral("answer");
const QString hangupKey = QStringLiteral("hangup");
const QString openChatKey = QStringLiteral("openChat");

QString qt(const std::string& text) { return QString::fromStdString(text); }

std::int64_t contactIdOf(const std::string& chatId) {
    std::int64_t id = 0;
    const auto end = chatId.data() + chatId.size();
    const auto [at, error] = std::from_chars(chatId.data(), end, id);
    if (chatId.empty() || error != std::errc{} || at != end)
        throw std::invalid_argument("chat id \"" + chatId + "\" is not a contact id");
    return id;
}

}  // namespace

DesktopNotificationCenter::DesktopNotificationCenter(platform::state::Ref& ref,
                                                     std::shared_ptr<platform::notifications::NotificationServer> server,
                                                     NotificationCenterPorts ports)
    : NotificationCenterNotifier(ref, {NotificationCenterState::loading}), server_(std::move(server)), ports_(std::move(ports)) {
    using platform::notifications::NotificationServer;
    QObject::connect(server_.get(), &NotificationServer::actionInvoked, &signalContext_,
                     [this](quint32 serverId, const QString& key) { onAction(serverId, key); });
    QObject::connect(server_.get(), &NotificationServer::closed, &signalContext_,
                     [this](quint32 serverId, quint32) { onClosed(serverId); });
}

QCoro::Task<NotificationCenterState> DesktopNotificationCenter::init() {
    const auto self = keepAlive();
    const ServerProbe probe = co_await server_->probe();
    if (probe.outcome == ServerProbe::Outcome::failed) {
        setState({NotificationCenterState::error});
    } else if (probe.outcome == ServerProbe::Outcome::absent || !probe.capabilities.contains("actions")) {
        setState({NotificationCenterState::unsupported});
    } else {
        bodyMarkup_ = probe.capabilities.contains("body-markup");
        setState({NotificationCenterState::active});
        pauseNotificationsCenter(!ports_.notificationsWanted());
    }
    co_return state().state;
}

void DesktopNotificationCenter::pauseNotificationsCenter(bool pause) {
    setState({pause ? NotificationCenterState::paused : NotificationCenterState::active});
}

QCoro::Task<> DesktopNotificationCenter::showCallStateNotification(CallDetails details, CallState call, int callId) {
    if (!active() || call.callType != CallType::inc) co_return;
    const auto texts = ref().read(textsProvider);
    const int id = ++counter_;
    const auto number = qt(details.number.number);
    CallNotification record;
    QString summary;
    QString body;
    if (call.isAcd) {
        auto group = ports_.domainGroupById(call.groupAcdId)
                         .value_or(ContactGroup::unknown(texts.unknownString().toStdString(), ports_.domainName()));
        summary = texts.incomingAcdCall();
        body = texts.incomingAcdCallFromNumberNumberGroupGroupname(number, qt(group.displayName));
        record = IncomingAcdNotification{id, callId, details, std::move(group)};
    } else {
        summary = texts.incomingCallTitle();
        body = texts.incomingCallAbonentNameNumberNumber(qt(details.contact.displayName), number);
        record = IncomingCallNotification{id, callId, details};
    }
    calls_.insert_or_assign(callId, record);
    // Critical urgency: the notification stays until acted on. The app rings itself.
    send({std::visit([](const auto& kind) { return NotificationData{kind}; }, record)},
         {.appName = texts.appName(),
          .summary = summary,
          .body = bodyText(body),
          .actions = {defaultKey, QString(), answerKey, texts.answer(), hangupKey, texts.hangupCall()},
          .hints = {{"urgency", QVariant::fromValue(uchar{2})}, {"suppress-sound", true}},
          .timeoutMs = 0,
          .image = ports_.icon(call.isAcd ? NotificationIcon::incomingAcd : NotificationIcon::incomingCall)});
}

void DesktopNotificationCenter::cancelCallNotificationsForCallId(int callId) {
    if (calls_.erase(callId) == 0) return;
    clearAll();
}

void DesktopNotificationCenter::showUnreadMessagesForChat(const std::string& chatId, std::int64_t count) {
    if (!active()) return;
    const auto contact = ports_.domainUserById(contactIdOf(chatId));
    if (!contact) return;
    cancelCallNotificationsForChatId(chatId);
    const auto texts = ref().read(textsProvider);
    const UnreadChatMessagesNotification record{++counter_, count, chatId, *contact};
    chats_.insert_or_assign(chatId, record);
    send({record}, {.appName = texts.appName(),
                    .summary = texts.unreadMessages(),
                    .body = bodyText(texts.youHaveUnreadcountMessagesFromChatWithName(count, qt(contact->displayName))),
                    .actions = {defaultKey, QString(), openChatKey, texts.openChat()},
                    .hints = {{"category", QStringLiteral("im.received")},
                              {"sound-name", QStringLiteral("message-new-instant")}},
                    .timeoutMs = -1,
                    .image = ports_.icon(NotificationIcon::message)});
}

void DesktopNotificationCenter::cancelCallNotificationsForChatId(const std::string& chatId) {
    const auto found = chats_.find(chatId);
    if (found == chats_.end()) return;
    dismiss(found->second.id);
    chats_.erase(found);
}

void DesktopNotificationCenter::send(NotificationData data, Notification notification) {
    const int id = data.id();
    sent_.emplace(id, Sent{std::move(data), std::nullopt});
    server_->notify(notification, [this, id](quint32 serverId) { onShown(id, serverId); });
}

void DesktopNotificationCenter::onShown(int id, quint32 serverId) {
    const auto found = sent_.find(id);
    if (found != sent_.end() && found->second.dismissed) {
        sent_.erase(found);
        server_->close(serverId);
    } else if (found != sent_.end()) {
        found->second.serverId = serverId;
    }
    takeEarlyActions(serverId);
}

// Acts on the clicks that came before the answer naming serverId; the others
// are kept only while the server still owes an id.
void DesktopNotificationCenter::takeEarlyActions(quint32 serverId) {
    const auto early = std::exchange(earlyActions_, {});
    const bool owed = awaitingServerIds();
    for (const auto& [forId, actionKey] : early) {
        if (forId == serverId) {
            onAction(forId, actionKey);
        } else if (owed) {
            earlyActions_.emplace_back(forId, actionKey);
        }
    }
}

bool DesktopNotificationCenter::awaitingServerIds() const {
    return std::any_of(sent_.begin(), sent_.end(),
                       [](const auto& entry) { return !entry.second.serverId && !entry.second.dismissed; });
}

// A notification the server has not answered for yet is closed when it does.
void DesktopNotificationCenter::dismiss(int id) {
    const auto found = sent_.find(id);
    if (found == sent_.end()) return;
    if (!found->second.serverId) {
        found->second.dismissed = true;
        return;
    }
    const quint32 serverId = *found->second.serverId;
    sent_.erase(found);
    server_->close(serverId);
}

void DesktopNotificationCenter::clearAll() {
    std::vector<int> ids;
    for (const auto& [id, sent] : sent_) ids.push_back(id);
    for (const int id : ids) dismiss(id);
}

// The ports may cancel notifications, so the record is copied first.
void DesktopNotificationCenter::onAction(quint32 serverId, const QString& actionKey) {
    const auto found = std::find_if(sent_.begin(), sent_.end(),
                                    [serverId](const auto& entry) { return entry.second.serverId == serverId; });
    if (found == sent_.end()) {
        if (awaitingServerIds()) earlyActions_.emplace_back(serverId, actionKey);
        return;
    }
    const NotificationData data = found->second.data;
    if (const auto* chat = std::get_if<UnreadChatMessagesNotification>(&data.kind)) {
        ports_.showChat(chat->contact);
        return;
    }
    const int callId = std::visit(
        [](const auto& kind) {
            if constexpr (requires { kind.callId; }) return kind.callId;
            return 0;
        },
        data.kind);
    if (actionKey == defaultKey || actionKey == answerKey) ports_.answerCall(callId);
    if (actionKey == hangupKey) ports_.hangupCall(callId);
}

void DesktopNotificationCenter::onClosed(quint32 serverId) {
    std::erase_if(sent_, [serverId](const auto& entry) { return entry.second.serverId == serverId; });
}

// Display names and numbers come from the PBX: shown literally.
QString DesktopNotificationCenter::bodyText(const QString& text) const {
    return bodyMarkup_ ? text.toHtmlEscaped() : text;
}

}  // namespace corvala
