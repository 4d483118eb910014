#include "app/features/chats/state/chat_conversation.h"

#include <QDateTime>

#include <chrono>
#include <stdexcept>

#include "app/core/logging/app_log.h"
#include "app/core/utils/addresses.h"
#include "app/core/window_protocol/method_dispatch.h"
#include "app/core/window_protocol/window_methods.h"
#include "app/features/chats/state/chat_state_notifier.h"
#include "app/session/account/user.h"
#include "platform/core/guarded.h"

namespace corvala {

namespace {

namespace methods = window_methods;

std::int64_t createdAtOf(const std::optional<ChatViewMessage>& message) {
    return message ? message->createdAt.value_or(0) : 0;
}

ChatViewUser meOf(platform::state::Ref& ref) {
    const AppUser user = ref.read(userProvider);
    return {.id = std::to_string(user.userId), .firstName = user.userDisplayName};
}

// A call whose answer nobody waits for; its failure is only logged.
template <typename Method>
QCoro::Task<> tell(std::shared_ptr<MainWindowLink> link, Method method, typename Method::Arg arg) {
    try {
        auto asked = methods::call(*link, method, std::move(arg));
        co_await std::move(asked);
    } catch (...) {
        platform::reportException(std::current_exception(), "chat window");
    }
}

}  // namespace

ChatConversation::ChatConversation(platform::state::Ref& ref, const std::string& chatId)
    : Notifier(ref, {std::vector<ChatMessage>(ref.read(chatStateProvider(chatId)).messageHistory)}),
      chatId_(chatId),
      me_(meOf(ref)),
      contact_(ref.read(chatContactProvider)),
      link_(ref.read(mainWindowLinkProvider)),
      lastReadAtOpening_(ref.read(chatStateProvider(chatId)).lastReadMessage) {
    const auto& shown = state().shown;
    for (const auto& message : shown) {
        if (message.messageForUI.id == lastReadAtOpening_) {
            lastMarked_ = message.messageForUI;
            break;
        }
    }
    if (!shown.empty() && lastReadAtOpening_ == shown.front().messageForUI.id) lastReadAtOpening_.reset();
    // Only window 0 may change what the window shows.
    methods::MethodDispatch dispatch("chat window");
    dispatch
        .serve(methods::chatMessageRequest,
               [this](ChatMessage message, int from) -> std::optional<std::int64_t> {
                   if (from == 0) putFirst(std::move(message));
                   return std::nullopt;
               })
        .serve(methods::chatMessageChanged, [this](ChatMessage message, int from) {
            if (from == 0) replace(std::move(message));
        });
    link_->setMethodHandler(dispatch.handler());
}

ChatConversation::~ChatConversation() { link_->setMethodHandler({}); }

void ChatConversation::putFirst(ChatMessage message) {
    auto next = state();
    next.shown.insert(next.shown.begin(), std::move(message));
    setState(std::move(next));
}

void ChatConversation::replace(ChatMessage message) {
    auto next = state();
    const auto position = static_cast<std::int64_t>(next.shown.size()) - message.messageSeq;
    if (position < 0 || position >= static_cast<std::int64_t>(next.shown.size())) {
        throw std::out_of_range("chat message position " + std::to_string(position) + " outside " +
                                std::to_string(next.shown.size()));
    }
    next.shown[static_cast<std::size_t>(position)] = std::move(message);
    setState(std::move(next));
}

QCoro::Task<> ChatConversation::send(QString text) {
    const auto self = keepAlive();
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) co_return;
    const auto nowMs = QDateTime::currentMSecsSinceEpoch();
    ChatViewMessage view{.author = me_,
                         .createdAt = nowMs,
                         .id = utils::randomString().toStdString(),
                         .showStatus = true,
                         .status = "delivered",
                         .type = "text",
                         .text = trimmed.toStdString()};
    const ChatMessage message = ChatMessage::sipMessage(
        ChatTime(std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::milliseconds(nowMs))),
        std::move(view), MessageType::local);
    const auto expected = static_cast<std::int64_t>(state().shown.size()) + 1;
    putFirst(message);
    try {
        auto asked = methods::call(*link_, methods::chatMessageRequest, message);
        const auto seq = co_await std::move(asked);
        if (!seq) throw std::invalid_argument("chatMessageRequest answered without a number");
        if (*seq != expected) {
            logging::appLog().error("mseq not sync in chat with " + contact_.name.value_or("") + ": chat " +
                                    std::to_string(expected) + ", main widow " + std::to_string(*seq));
        }
    } catch (...) {
        platform::reportException(std::current_exception(), "chat message");
    }
}

void ChatConversation::markRead(const std::string& id) { tell(link_, methods::chatMessageUpdateLastReadMessage, id); }

void ChatConversation::messageSeen(const ChatViewMessage& message) {
    if (message.createdAt.value_or(0) <= createdAtOf(lastMarked_)) return;
    lastMarked_ = message;
    markRead(message.id);
}

void ChatConversation::oldestEndReached() {
    if (!state().shown.empty()) markRead(state().shown.front().messageForUI.id);
}

QCoro::Task<> ChatConversation::call() {
    const auto self = keepAlive();
    try {
        if (!contact_.name) throw std::invalid_argument("no SIP user name for " + contact_.displayName);
        auto asked = methods::call(*link_, methods::makeCall, *contact_.name);
        co_await std::move(asked);
    } catch (...) {
        platform::reportException(std::current_exception(), "chat call");
    }
}

QCoro::Task<> ChatConversation::deleteChat() {
    const auto self = keepAlive();
    try {
        auto asked = methods::call(*link_, methods::chatDelete, chatId_);
        co_await std::move(asked);
        setState({});
    } catch (...) {
        platform::reportException(std::current_exception(), "chat delete");
    }
}

}  // namespace corvala
