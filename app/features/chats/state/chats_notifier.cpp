#include "app/features/chats/state/chats_notifier.h"

#include <QDateTime>
#include <algorithm>
#include <charconv>

#include "app/core/box_store/box.h"
#include "app/core/utils/addresses.h"
#include "app/features/chats/state/chat_environment.h"
#include "app/features/chats/state/chat_state_notifier.h"
#include "app/features/contacts/state/directory.h"
#include "app/session/account/user.h"
#include "platform/core/guarded.h"
#include "platform/state/access.h"

namespace corvala {

namespace {

std::vector<UnreadChat> storedUnread(const ChatEnvironment& environment, const std::string& key) {
    std::vector<UnreadChat> unread;
    if (!environment.chats) return unread;
    const auto stored = environment.chats->get(key);
    if (stored.isNull()) return unread;
    for (const auto& value : stored.as<store::Value::List>()) unread.push_back(*value.asRecord<UnreadChat>());
    return unread;
}

ChatStorageState initialState(platform::state::Ref& ref) {
    const auto& environment = *ref.watch(chatEnvironmentProvider);
    return {.unreadChats = storedUnread(environment, ref.watch(userIdentiferProvider) + "-unread"), .chats = {}};
}

// Invalid UTF-8 turns into replacement characters.
std::string validUtf8(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
}

QCoro::Task<> receiveDetached(std::shared_ptr<ChatsNotifier> chats, std::string chatId, ChatMessage message) {
    try {
        co_await chats->newChatMessage(std::move(chatId), std::move(message));
    } catch (...) {
        platform::reportException(std::current_exception(), "newChatMessage");
    }
}

}  // namespace

ChatsNotifier::ChatsNotifier(platform::state::Ref& ref)
    : Notifier(ref, initialState(ref)),
      environment_(ref.watch(chatEnvironmentProvider)),
      userIdentifier_(ref.watch(userIdentiferProvider)) {}

std::string ChatsNotifier::unreadKey() const { return userIdentifier_ + "-unread"; }

void ChatsNotifier::newChatMessage(const Contact& from, std::string body) {
    const auto now = std::chrono::time_point_cast<std::chrono::microseconds>(std::chrono::system_clock::now());
    ChatViewMessage view{
        .author = {.id = std::to_string(from.id), .firstName = from.displayName},
        .createdAt = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count(),
        .id = utils::randomString().toStdString(),
        .text = validUtf8(body)};
    auto message = ChatMessage::sipMessage(now, std::move(view), MessageType::remote);
    receiveDetached(std::static_pointer_cast<ChatsNotifier>(keepAlive()), getChatIdFromContact(from),
                    std::move(message));
}

QCoro::Task<std::int64_t> ChatsNotifier::newChatMessage(std::string chatId, ChatMessage message) {
    const auto self = keepAlive();
    registerChatForNotifications(chatId);
    const auto chat = ref().notifier(chatStateProvider(chatId));
    if (message.messageType == MessageType::remote) co_return co_await chat->newRemoteMessage(std::move(message));
    co_return chat->newLocalMessage(message);
}

QCoro::Task<> ChatsNotifier::showChat(Contact contact) {
    const auto self = keepAlive();
    const std::string chatId = getChatIdFromContact(contact);
    registerChatForNotifications(chatId);
    const auto chat = ref().notifier(chatStateProvider(chatId));
    co_await chat->showChatWindow(std::move(contact));
}

QCoro::Task<std::optional<std::int64_t>> ChatsNotifier::messageFromWindow(int windowId, ChatMessage message) {
    const auto keep = keepAlive();
    const auto chatId = findContactChatByWID(windowId);
    if (!chatId) co_return std::nullopt;
    co_return co_await newChatMessage(*chatId, std::move(message));
}

void ChatsNotifier::clearFromWindow(int windowId) {
    if (const auto chatId = findContactChatByWID(windowId)) ref().notifier(chatStateProvider(*chatId))->clearHistory();
}

void ChatsNotifier::lastReadFromWindow(int windowId, std::string messageId) {
    if (const auto chatId = findContactChatByWID(windowId)) {
        ref().notifier(chatStateProvider(*chatId))->setLastReadMessage(std::move(messageId));
    }
}

void serveChatWindowMethods(window_methods::MethodDispatch& dispatch, platform::state::Access& ref) {
    namespace methods = window_methods;
    dispatch
        .serve(methods::chatMessageRequest,
               [&ref](ChatMessage message, int window) {
                   return ref.notifier(chatsProvider)->messageFromWindow(window, std::move(message));
               })
        .serve(methods::chatDelete, [&ref](std::string, int window) { ref.notifier(chatsProvider)->clearFromWindow(window); })
        .serve(methods::chatMessageUpdateLastReadMessage, [&ref](std::string messageId, int window) {
            ref.notifier(chatsProvider)->lastReadFromWindow(window, std::move(messageId));
        });
}

void ChatsNotifier::unreadMessagesControl(const std::string& chatId, std::int64_t count) {
    const auto sameChat = [&](const UnreadChat& chat) { return chat.id == chatId; };
    ChatStorageState next = state();
    std::erase_if(next.unreadChats, sameChat);
    auto stored = storedUnread(*environment_, unreadKey());
    std::erase_if(stored, sameChat);
    if (count > 0) {
        next.unreadChats.emplace_back(chatId, count);
        stored.emplace_back(chatId, count);
        if (environment_->notification) environment_->notification->showUnreadMessagesForChat(chatId, count);
    }
    setState(std::move(next));
    if (!environment_->chats) return;
    store::Value::List list;
    for (const auto& chat : stored) list.emplace_back(std::make_shared<UnreadChat>(chat));
    environment_->chats->put(unreadKey(), store::Value(std::move(list)));
}

std::int64_t ChatsNotifier::unreadMessageCount(const std::string& chatId) const {
    for (const auto& chat : state().unreadChats) {
        if (chat.id == chatId) return chat.unreadMessageCount;
    }
    return 0;
}

void ChatsNotifier::registerChatForNotifications(const std::string& chatId) {
    if (std::ranges::find(state().chats, chatId) != state().chats.end()) return;
    ChatStorageState next = state();
    next.chats.push_back(chatId);
    setState(std::move(next));
}

std::optional<std::string> ChatsNotifier::findContactChatByWID(int windowId) {
    for (const auto& chatId : state().chats) {
        // The holder's own state: read() would copy the chat's whole history.
        if (ref().notifier(chatStateProvider(chatId))->state().windowController == windowId) return chatId;
    }
    return std::nullopt;
}

std::int64_t contactUnreadMessages(platform::state::Ref& ref, const Contact& contact) {
    const std::string chatId = ChatsNotifier::getChatIdFromContact(contact);
    for (const auto& chat : ref.watch(chatsProvider).unreadChats) {
        if (chat.id == chatId) return chat.unreadMessageCount;
    }
    return 0;
}

GroupUserIds GroupUserIds::of(const ContactGroup& group) {
    GroupUserIds users;
    for (const auto& contact : group.contacts) {
        if (contact.contactType == ContactType::domainUsers) users.ids.push_back(contact.id);
    }
    std::ranges::sort(users.ids);
    return users;
}

std::int64_t groupUnreadMessages(platform::state::Ref& ref, const GroupUserIds& group) {
    const auto& unread = ref.watch(chatsProvider).unreadChats;
    // The directory's index costs a copy of every user: made only when a
    // chat is unread.
    if (unread.empty()) return 0;
    const auto& users = ref.watch(contactsByIdProvider(ContactType::domainUsers));
    std::int64_t sum = 0;
    for (const auto& chat : unread) {
        std::int64_t id = 0;
        const auto [end, error] = std::from_chars(chat.id.data(), chat.id.data() + chat.id.size(), id);
        if (error != std::errc() || end != chat.id.data() + chat.id.size()) continue;
        if (std::ranges::binary_search(group.ids, id) && users->contains(id)) sum += chat.unreadMessageCount;
    }
    return sum;
}

}  // namespace corvala
