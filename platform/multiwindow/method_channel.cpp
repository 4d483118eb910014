/*
 * Lets two windows call each other over one socket, with several calls under way at once. call()
 * numbers a request and leaves a completion in pending_; receive() settles it when the reply with
 * that number arrives, in whatever order replies come. Incoming calls go to serve(), which runs
 * the handler and sends back its result or error. The MessageSocket methods do the framing and the
 * shutdown, and their closed() signal fails the calls still waiting.
 */
#include "platform/multiwindow/method_channel.h"

#include <QLocalSocket>
#include <QPointer>

#include "platform/core/guarded.h"
#include "platform/multiwindow/wire.h"

namespace platform::multiwindow {

// Handler and call live in the coroutine's frame while it waits. An exception, also the one for an
// empty handler, is kept in the task until it is awaited.
QCoro::Task<nlohmann::ordered_json> runHandler(MethodHandler handler, MethodCall call, int ownWindowId) {
    if (!handler) throw WindowError("window " + std::to_string(ownWindowId) + " has no method handler");
    co_return co_await handler(std::move(call));
}

MessageSocket::MessageSocket(QLocalSocket* socket, std::size_t frameLimit, QObject* parent)
    : QObject(parent), socket_(socket), decoder_(frameLimit) {
    // As a child the socket is deleted with this object, so the raw pointer needs no delete.
    socket_->setParent(this);
    connect(socket_, &QLocalSocket::readyRead, this, &MessageSocket::readFrames);
    connect(socket_, &QLocalSocket::disconnected, this, &MessageSocket::finish);
    if (socket_->state() != QLocalSocket::ConnectedState) {
        open_ = false;
        // Queued, not called directly, because nobody can be connected to closed() during
        // construction.
        QMetaObject::invokeMethod(this, &MessageSocket::finish, Qt::QueuedConnection);
    } else if (socket_->bytesAvailable() > 0) {
        // Covers data that came in before readyRead was connected; without it such a message could
        // lie unread until more bytes arrive.
        QMetaObject::invokeMethod(this, &MessageSocket::readFrames, Qt::QueuedConnection);
    }
}

void MessageSocket::send(const Message& message) {
    if (!open_) throw WindowError("the window connection is closed");
    // Encoding comes before writing, so a message over the limit throws with nothing written and
    // the connection still usable. serve() relies on this.
    const std::string frame = encodeFrame(encodeMessage(message));
    socket_->write(frame.data(), static_cast<qint64>(frame.size()));
    // Hand the bytes to the kernel now: a window may quit right after its last reply.
    socket_->flush();
}

void MessageSocket::close() {
    if (!open_) return;
    open_ = false;
    socket_->disconnectFromServer();
}

void MessageSocket::abort() {
    // With open_ false before the socket is aborted, finish() skips the unread bytes, unlike after
    // a disconnect by the peer.
    open_ = false;
    socket_->abort();
    finish();
}

void MessageSocket::readFrames() {
    QPointer<MessageSocket> self(this);
    try {
        const QByteArray bytes = socket_->readAll();
        decoder_.append({bytes.constData(), static_cast<std::size_t>(bytes.size())});
        // The receiver may have ended the connection or this object, so both are tested before the
        // decoder is used again.
        while (self && open_) {
            auto frame = decoder_.next();
            if (!frame) break;
            Message message = decodeMessage(*frame);
            // A copy, because a receiver may replace itself while it runs.
            if (auto receiver = receiver_) receiver(std::move(message));
        }
    } catch (const WindowError& error) {
        reportError(std::string("window connection broken: ") + error.what());
        if (self) abort();
    }
}

void MessageSocket::finish() {
    if (finished_) return;
    // What the peer wrote before it went is still delivered.
    if (open_ && socket_->bytesAvailable() > 0) readFrames();
    // The read above may have hit a broken message and aborted, which has already finished the
    // connection and emitted closed().
    if (finished_) return;
    finished_ = true;
    open_ = false;
    emit closed();
}

using nlohmann::ordered_json;

MethodChannel::MethodChannel(MessageSocket* socket, int peerWindowId, CallHandler handler, QObject* parent)
    : QObject(parent), socket_(socket), peerWindowId_(peerWindowId), handler_(std::move(handler)) {
    // The channel becomes the owner of the message socket, which is deleted with it.
    socket_->setParent(this);
    // Takes the place of whatever receiver was set before, such as the one HostLink uses to wait
    // for its Welcome.
    socket_->setReceiver([this](Message message) { receive(std::move(message)); });
    connect(socket_, &MessageSocket::closed, this, [this] {
        // Done before the signal is passed on, so no call is left pending when the owner reacts to
        // it.
        failPending();
        emit closed();
    });
}

// Without this, calls still waiting when the channel is deleted would never be settled.
MethodChannel::~MethodChannel() { failPending(); }

bool MethodChannel::isOpen() const { return socket_->isOpen(); }

void MethodChannel::close() { socket_->close(); }

QCoro::Task<ordered_json> MethodChannel::call(Channel channel, std::string method, std::string arg) {
    // The peer numbers its own calls separately. Equal numbers in the two directions do not clash,
    // because only replies are looked up in pending_.
    const std::uint64_t id = nextCallId_++;
    auto reply = std::make_shared<Completion<ordered_json>>();
    // Sent before the entry is made, so a send that throws leaves no pending call behind. The
    // method name is copied because failPending() needs it for its error text.
    socket_->send(Call{id, channel, method, std::move(arg)});
    pending_.emplace(id, Pending{std::move(method), reply});
    // Only the completion is touched after this point: the channel may be gone by then.
    co_return co_await *reply;
}

void MethodChannel::receive(Message message) {
    if (auto* call = std::get_if<Call>(&message)) {
        serve(std::move(*call));
        return;
    }
    if (auto* reply = std::get_if<Reply>(&message)) {
        const auto it = pending_.find(reply->id);
        if (it != pending_.end()) {
            auto completion = it->second.reply;
            // The entry goes before the completion is settled, since a caller that resumes may
            // start another call and change the map. The copied pointer keeps the completion
            // alive.
            pending_.erase(it);
            if (reply->error) {
                completion->fail(std::make_exception_ptr(WindowError(*reply->error)));
            } else {
                completion->complete(std::move(reply->result));
            }
            return;
        }
    }
    // Reached by a Hello or Welcome, and by a reply whose number is not pending, such as a second
    // answer to the same call.
    reportError("window " + std::to_string(peerWindowId_) + " sent an unexpected " +
                std::visit([](const auto& record) { return record.toString(); }, message));
    socket_->abort();
}

// receive() does not wait for this task, so a slow handler does not hold up later calls, and their
// replies may go out first.
QCoro::Task<> MethodChannel::serve(Call call) {
    QPointer<MethodChannel> self(this);
    // A copy in the coroutine's frame, which stays valid if the channel is deleted while the
    // handler runs.
    CallHandler handler = handler_;
    // The number is saved here because the call itself is moved into the handler.
    Reply reply{call.id, nullptr, std::nullopt};
    try {
        reply.result = co_await handler(std::move(call));
    } catch (...) {
        reply.error = describeException(std::current_exception());
    }
    // The channel may have been deleted or closed during the wait, and then there is nobody to
    // answer.
    if (!self || !self->isOpen()) co_return;
    try {
        self->socket_->send(reply);
    } catch (const WindowError& error) {
        // A reply too large for a frame has written nothing, so the caller can still be sent the
        // reason under the same number.
        self->socket_->send(Reply{reply.id, nullptr, std::string(error.what())});
    }
}

void MethodChannel::failPending() {
    // The map is emptied before the first call fails, so a later run, for instance from the
    // destructor after closed(), does not fail the same calls again.
    for (auto& [id, pending] : std::exchange(pending_, {})) {
        pending.reply->fail(std::make_exception_ptr(WindowError(
            "window " + std::to_string(peerWindowId_) + " closed before answering \"" + pending.method + "\"")));
    }
}

}  // namespace platform::multiwindow

#include "moc_method_channel.cpp"
