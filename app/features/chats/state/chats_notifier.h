#pragma once

// All chats of the main window: which chats were touched since the window
// started, the unread counts (also stored per user, so that they survive a
// restart), the received text messages and the chat windows' method calls.
// Belongs to the signed-in user: another user's sign-in builds it afresh.

#include <QCoroTask>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/core/models/chat/chat_records.h"
#include "app/core/models/contact_records.h"
#include "app/core/window_protocol/method_dispatch.h"
#include "platform/state/declare.h"
#include "platform/state/notifier.h"

namespace corvala {

struct ChatEnvironment;

class ChatsNotifier : public platform::state::Notifier<ChatStorageState> {
public:
    explicit ChatsNotifier(platform::state::Ref& ref);

    // A text message a domain user sent: it becomes a received message of
    // the contact's chat, which goes to the open chat window of that contact
    // or counts as unread. Returns at once.
    virtual void newChatMessage(const Contact& from, std::string body);
    // Numbers, stores and forwards (received) or sends (local) the message;
    // completes with its sequence number.
    QCoro::Task<std::int64_t> newChatMessage(std::string chatId, ChatMessage message);
    // Opens the contact's chat window, or brings it to the front, and resets
    // its unread count.
    virtual QCoro::Task<> showChat(Contact contact);
    // A chat window's requests: the calling window's id names the chat. A
    // window that shows no registered chat changes nothing, and its message
    // gets no number.
    // The user's new message: numbered, stored and sent; completes with its number.
    virtual QCoro::Task<std::optional<std::int64_t>> messageFromWindow(int windowId, ChatMessage message);
    virtual void clearFromWindow(int windowId);
    virtual void lastReadFromWindow(int windowId, std::string messageId);

    // Replaces the chat's unread record, in the state and in the stored list,
    // and asks for the unread-chat notification when count is above 0.
    void unreadMessagesControl(const std::string& chatId, std::int64_t count);
    std::int64_t unreadMessageCount(const std::string& chatId) const;
    void registerChatForNotifications(const std::string& chatId);
    // The first registered chat whose window has that id.
    std::optional<std::string> findContactChatByWID(int windowId);

    static std::string getChatIdFromContact(const Contact& contact) { return std::to_string(contact.id); }

private:
    std::string unreadKey() const;

    std::shared_ptr<const ChatEnvironment> environment_;
    std::string userIdentifier_;
};

inline const auto chatsProvider = platform::state::notifier<ChatsNotifier>(
    {.notify = platform::state::Notify::always, .name = "chatsProvider"});

// Window 0's rows for chat windows (chatMessageRequest, chatDelete,
// chatMessageUpdateLastReadMessage), served by chatsProvider's chats.
void serveChatWindowMethods(window_methods::MethodDispatch& dispatch, platform::state::Access& ref);

// The unread count of the contact's chat.
std::int64_t contactUnreadMessages(platform::state::Ref& ref, const Contact& contact);
inline const auto contactUnreadMessagesProvider = platform::state::derivedFamily<Contact>(
    contactUnreadMessages, {.autoDispose = true, .name = "contactUnreadMessagesProvider"});

// A group as its unread sum knows it: the ids of its domain users, sorted.
// The whole group would be a hundred contacts to copy and compare per key.
struct GroupUserIds {
    std::vector<std::int64_t> ids;

    static GroupUserIds of(const ContactGroup& group);
    auto operator<=>(const GroupUserIds&) const = default;
};

// The sum of the unread counts of the group's users found in the domain
// users' directory.
std::int64_t groupUnreadMessages(platform::state::Ref& ref, const GroupUserIds& group);
inline const auto contactGroupUnreadMessagesProvider = platform::state::derivedFamily<GroupUserIds>(
    groupUnreadMessages, {.autoDispose = true, .name = "contactGroupUnreadMessagesProvider"});

}  // namespace corvala
