/*
 * Keeps a chat window's message list in step with the main window over MainWindowLink. The user's
 * text goes to the front of shown_ first and to the main window second, while handleMethodCall
 * applies what the main window pushes; each later change of the list is followed by shownChanged.
 * Sequence numbers become indexes by counting from the list's end, so the list must stay newest
 * first and without gaps. Failures of requests made from here are reported and do not reach the
 * caller.
 */
#include "app/features/chats/screens/chat_conversation.h"

#include <QDateTime>

#include <chrono>
#include <stdexcept>

#include "app/core/logging/app_log.h"
#include "app/core/utils/addresses.h"
#include "platform/core/guarded.h"

namespace corvala {

namespace {

std::int64_t createdAtOf(const std::optional<ChatViewMessage>& message) {
    return message ? message->createdAt.value_or(0) : 0;
}

// A call whose answer nobody waits for; its failure is only logged.
QCoro::Task<> tell(MainWindowLink& link, std::string method, std::string arg) {
    // The strings are taken by value because the coroutine can outlive the caller's arguments. A
    // QCoro task starts at once, so a caller may drop the returned task and the request still goes
    // out.
    try {
        co_await link.invoke(std::move(method), std::move(arg));
    } catch (...) {
        platform::reportException(std::current_exception(), "chat window");
    }
}

ChatMessage readMessage(const std::string& arg) { return ChatMessage::fromJsonText(arg); }

}  // namespace

ChatConversation::ChatConversation(const ChatState& state, ChatViewUser me, Contact contact, MainWindowLink& link,
                                   QObject* parent)
    : QObject(parent),
      chatId_(state.id),
      shown_(state.messageHistory),
      me_(std::move(me)),
      contact_(std::move(contact)),
      link_(link),
      lastReadAtOpening_(state.lastReadMessage) {
    // When the newest message is the last one read there is no unread part, so the mark is
    // dropped.
    if (!shown_.empty() && lastReadAtOpening_ == shown_.front().messageForUI.id) lastReadAtOpening_.reset();
    // Finds the message behind the stored id, as messageSeen compares times and not ids. If it is
    // not in the list, lastMarked_ stays empty and counts as time 0.
    for (const auto& message : shown_) {
        if (message.messageForUI.id == state.lastReadMessage) {
            lastMarked_ = message.messageForUI;
            break;
        }
    }
    link_.setMethodHandler([this](platform::multiwindow::MethodCall call) { return handleMethodCall(std::move(call)); });
}

// The handler holds this object's pointer, so it is taken off the link here; the link itself must
// outlive the conversation.
ChatConversation::~ChatConversation() { link_.setMethodHandler({}); }

QCoro::Task<> ChatConversation::send(const QString& text) {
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
    // Counted before the insertion: with 4 messages shown the new one should become number 5.
    const auto expected = static_cast<std::int64_t>(shown_.size()) + 1;
    // Inserted before the request is awaited, so the user sees the message at once; a failed
    // request does not take it out again.
    shown_.insert(shown_.begin(), message);
    emit shownChanged();
    try {
        const auto answer = co_await link_.invoke("chatMessageRequest", message.toJsonText());
        if (!answer.is_number_integer()) throw std::invalid_argument("chatMessageRequest answered " + answer.dump());
        const auto seq = answer.get<std::int64_t>();
        // A different number means that the two windows' lists have drifted apart. It is only
        // logged and the list stays as it is.
        if (seq != expected) {
            logging::appLog().error("mseq not sync in chat with " + contact_.name.value_or("") + ": chat " +
                                    std::to_string(expected) + ", main widow " + std::to_string(seq));
        }
    } catch (...) {
        platform::reportException(std::current_exception(), "chat message");
    }
}

void ChatConversation::markRead(const std::string& id) { tell(link_, "chatMessageUpdateLastReadMessage", id); }

void ChatConversation::messageSeen(const ChatViewMessage& message) {
    // Equal times are dropped too, so the mark moves only forward in time. A message without a
    // time counts as 0 and does not move it.
    if (message.createdAt.value_or(0) <= createdAtOf(lastMarked_)) return;
    lastMarked_ = message;
    markRead(message.id);
}

void ChatConversation::oldestEndReached() {
    if (!shown_.empty()) markRead(shown_.front().messageForUI.id);
}

QCoro::Task<> ChatConversation::call() {
    try {
        if (!contact_.name) throw std::invalid_argument("no SIP user name for " + contact_.displayName);
        co_await link_.invoke("makeCall", *contact_.name);
    } catch (...) {
        platform::reportException(std::current_exception(), "chat call");
    }
}

QCoro::Task<> ChatConversation::deleteChat() {
    try {
        co_await link_.invoke("chatDelete", chatId_);
        // Reached only when the main window has answered; if the request throws, the messages stay
        // on screen.
        shown_.clear();
        emit shownChanged();
    } catch (...) {
        platform::reportException(std::current_exception(), "chat delete");
    }
}

QCoro::Task<nlohmann::ordered_json> ChatConversation::handleMethodCall(platform::multiwindow::MethodCall call) {
    if (call.fromWindowId != 0) co_return nlohmann::ordered_json();
    if (call.method == "chatMessageRequest") {
        shown_.insert(shown_.begin(), readMessage(call.arg));
        emit shownChanged();
    } else if (call.method == "chatMessageChanged") {
        ChatMessage message = readMessage(call.arg);
        // Sequence numbers start at 1 with the oldest message, while index 0 is the newest. With
        // 10 messages, number 10 gives index 0 and number 1 gives index 9; numbers 0 and 11 give
        // 10 and -1, which are refused below.
        const auto position = static_cast<std::int64_t>(shown_.size()) - message.messageSeq;
        if (position < 0 || position >= static_cast<std::int64_t>(shown_.size())) {
            throw std::out_of_range("chat message position " + std::to_string(position) + " outside " +
                                    std::to_string(shown_.size()));
        }
        shown_[static_cast<std::size_t>(position)] = std::move(message);
        emit shownChanged();
    }
    co_return nlohmann::ordered_json();
}

}  // namespace corvala
