#include "app/features/chats/state/chat_state_notifier.h"

#include <QScopeGuard>
#include <algorithm>
#include <stdexcept>

#include "app/core/logging/app_log.h"
#include "app/core/logging/excerpt.h"
#include "app/core/utils/addresses.h"
#include "app/core/window_protocol/window_methods.h"
#include "app/features/chats/state/chat_archive.h"
#include "app/features/chats/state/chat_environment.h"
#include "app/features/chats/state/chats_notifier.h"
#include "app/session/account/domain.h"
#include "app/session/account/user.h"
#include "app/session/instance/instance_handles.h"

namespace corvala {

namespace {

std::string chatKeyOf(const std::string& chatId, const std::string& userIdentifier) {
    return chatId + "-" + userIdentifier;
}

// Newest first; of two messages with the same time the later stored comes first.
ChatHistory historyOf(const std::vector<std::shared_ptr<const ChatMessage>>& storedOldestFirst) {
    std::vector<std::shared_ptr<const ChatMessage>> newestFirst(storedOldestFirst.rbegin(), storedOldestFirst.rend());
    const auto newerFirst = [](const auto& a, const auto& b) { return a->compareTo(*b) > 0; };
    if (!std::ranges::is_sorted(newestFirst, newerFirst)) std::ranges::stable_sort(newestFirst, newerFirst);
    ChatHistory history;
    for (auto& message : newestFirst) history.push_back(std::move(message));
    return history;
}

ChatState loadChat(platform::state::Ref& ref, const std::string& chatId) {
    ChatArchive& archive = *ref.watch(chatArchiveProvider);
    const std::string key = chatKeyOf(chatId, ref.watch(userIdentiferProvider));
    ChatState state(chatId);
    auto stored = archive.load(key);
    if (!stored) {
        archive.save(key, state);
        return state;
    }
    state.lastReadMessage = std::move(stored->lastReadMessage);
    state.unreadMessageCount = stored->unreadMessageCount;
    state.messageHistory = historyOf(stored->messages);
    return state;
}

}  // namespace

ChatStateNotifier::ChatStateNotifier(platform::state::Ref& ref, const std::string& chatId)
    : Notifier(ref, loadChat(ref, chatId)),
      environment_(ref.watch(chatEnvironmentProvider)),
      archive_(ref.watch(chatArchiveProvider)),
      chatKey_(chatKeyOf(chatId, ref.watch(userIdentiferProvider))) {}

ChatStateNotifier::ChatStateNotifier(platform::state::Ref& ref, ChatState preloaded)
    : Notifier(ref, std::move(preloaded)),
      environment_(ref.watch(chatEnvironmentProvider)),
      archive_(ref.watch(chatArchiveProvider)),
      chatKey_(chatKeyOf(state().id, ref.watch(userIdentiferProvider))) {}

void ChatStateNotifier::saveState() { archive_->save(chatKey_, state()); }

// The chat's record does not change with a message: only the message is written.
std::int64_t ChatStateNotifier::storeMessageInHistory(const ChatMessage& message) {
    const auto seq = static_cast<std::int64_t>(state().messageHistory.size()) + 1;
    const ChatMessage numbered = message.withSeq(seq);
    ChatState next = state();
    next.messageHistory.push_front(numbered.kind == ChatMessage::Kind::sipMessage
                                       ? archive_->add(chatKey_, numbered)
                                       : std::make_shared<const ChatMessage>(numbered));
    setState(std::move(next));
    return seq;
}

std::size_t ChatStateNotifier::realPosition(std::int64_t seq) const {
    return state().messageHistory.size() - static_cast<std::size_t>(seq);
}

bool ChatStateNotifier::isWindowActive() const {
    const auto& window = state().windowController;
    if (!window || !environment_->windows) return false;
    const auto ids = environment_->windows->openWindowIds();
    return std::ranges::find(ids, *window) != ids.end();
}

QCoro::Task<bool> ChatStateNotifier::sendMessageToWindow(std::int64_t seq) {
    if (!isWindowActive()) co_return false;
    const auto keep = keepAlive();
    const ChatMessage& message = state().messageHistory.at(realPosition(seq));
    const auto& push = window_methods::chatMessageRequest;
    auto pushed = environment_->windows->invoke(*state().windowController, push.wireName(), push.encodeArg(message));
    // A window that closes as the message arrives never shows it: the message
    // is then unread, as one that came with no window.
    try {
        co_await std::move(pushed);
    } catch (const platform::multiwindow::WindowError&) {
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::int64_t> ChatStateNotifier::newRemoteMessage(ChatMessage message) {
    const auto keep = keepAlive();
    const std::int64_t seq = storeMessageInHistory(message);
    const bool forwarded = co_await sendMessageToWindow(seq);
    if (!forwarded && mounted()) unreadMessagesControl(1);
    co_return seq;
}

std::int64_t ChatStateNotifier::newLocalMessage(const ChatMessage& message) {
    const std::int64_t seq = storeMessageInHistory(message);
    sendMessage(seq);
    return seq;
}

void ChatStateNotifier::sendMessage(std::int64_t seq) {
    const ChatMessage& message = state().messageHistory.at(realPosition(seq));
    if (message.kind != ChatMessage::Kind::sipMessage || !message.messageForUI.isText()) return;
    if (!environment_->sender) return;
    for (const auto& address : convertIdsToFullUsernames(ref(), targets_)) {
        environment_->sender->sendMessage(address, "text/plain", message.messageForUI.text);
    }
}

void ChatStateNotifier::setLastReadMessage(std::string messageId) {
    ChatState next = state();
    next.lastReadMessage = std::move(messageId);
    setState(std::move(next));
    saveState();
}

void ChatStateNotifier::clearHistory() {
    resetAllUnreadMessages();
    archive_->removeMessagesOf(chatKey_);
    ChatState next = state();
    next.lastReadMessage.reset();
    next.unreadMessageCount = 0;
    next.messageHistory.clear();
    setState(std::move(next));
    // Saved so that the count and the last read message do not come back
    // with the next start.
    saveState();
}

void ChatStateNotifier::unreadMessagesControl(std::int64_t delta) {
    ChatState next = state();
    next.unreadMessageCount += delta;
    const std::int64_t count = next.unreadMessageCount;
    setState(std::move(next));
    ref().notifier(chatsProvider)->unreadMessagesControl(state().id, count);
    saveState();
}

void ChatStateNotifier::addContactTarget(const Contact& contact) {
    if (!contact.name) throw std::invalid_argument("a chat needs the contact's SIP user name");
    if (std::ranges::find(targets_, *contact.name) == targets_.end()) targets_.push_back(*contact.name);
}

QCoro::Task<> ChatStateNotifier::showChatWindow(Contact contact) {
    const auto keep = keepAlive();
    const auto frame = environment_->chatWindowFrame();
    addContactTarget(contact);
    // The window that starts shows itself and resets the count; a second
    // window of the chat would be unknown to it, and what its user typed lost.
    if (windowStarting_) co_return;
    if (isWindowActive()) {
        co_await environment_->windows->bringUp(*state().windowController);
    } else if (environment_->windows) {
        windowStarting_ = true;
        const auto started = qScopeGuard([this] { windowStarting_ = false; });
        const int windowId = co_await environment_->windows->open(state().toJsonText());
        if (!mounted()) co_return;
        ChatState next = state();
        next.windowController = windowId;
        setState(std::move(next));
        const QString title = ref().read(textsProvider).chatWithName(QString::fromStdString(contact.displayName));
        co_await environment_->windows->present(windowId, frame, title);
    }
    if (mounted()) resetAllUnreadMessages();
}

std::vector<std::string> convertIdsToFullUsernames(platform::state::Ref& ref, const std::vector<std::string>& names) {
    std::vector<std::string> addresses;
    for (const auto& name : names) {
        if (auto address = utils::userAddress(name, ref.read(domainProvider).domainName)) {
            addresses.push_back(std::move(*address));
        } else {
            logging::appLog().warning("no message to " + logging::excerpt(name) + ", whose name is no SIP user's");
        }
    }
    return addresses;
}

}  // namespace corvala
