/*
 * Runs framed messages over a local socket until the connection ends. Received bytes pass through
 * the decoder and decodeMessage() to the receiver, one message at a time, and a WindowError on the
 * way is reported and aborts the connection. Once open_ is false, nothing more is sent or
 * delivered; finished_ makes finish() emit closed() a single time.
 */
#include "platform/multiwindow/message_socket.h"

#include <QLocalSocket>
#include <QPointer>

#include "platform/guarded.h"
#include "platform/multiwindow/window_error.h"

namespace platform::multiwindow {

MessageSocket::MessageSocket(QLocalSocket* socket, std::size_t frameLimit, QObject* parent)
    : QObject(parent), socket_(socket), decoder_(frameLimit) {
    socket_->setParent(this);
    connect(socket_, &QLocalSocket::readyRead, this, &MessageSocket::readFrames);
    connect(socket_, &QLocalSocket::disconnected, this, &MessageSocket::finish);
    // The socket may have dropped before its signals were connected. finish() is queued so that
    // the creator can still connect to closed().
    if (socket_->state() != QLocalSocket::ConnectedState) {
        open_ = false;
        QMetaObject::invokeMethod(this, &MessageSocket::finish, Qt::QueuedConnection);
    } else if (socket_->bytesAvailable() > 0) {
        // Bytes that are already here may cause no further readyRead. The queued read leaves time
        // to set a receiver.
        QMetaObject::invokeMethod(this, &MessageSocket::readFrames, Qt::QueuedConnection);
    }
}

void MessageSocket::send(const Message& message) {
    if (!open_) throw WindowError("the window connection is closed");
    const std::string frame = encodeFrame(encodeMessage(message));
    socket_->write(frame.data(), static_cast<qint64>(frame.size()));
    // Hand the bytes to the kernel now: a window may quit right after its last reply.
    socket_->flush();
}

void MessageSocket::close() {
    if (!open_) return;
    // Cleared first, because disconnecting may call finish() at once, which would otherwise still
    // deliver messages.
    open_ = false;
    socket_->disconnectFromServer();
}

void MessageSocket::abort() {
    open_ = false;
    socket_->abort();
    // Needed when the socket emits no disconnected signal; if it did, finished_ makes this call do
    // nothing.
    finish();
}

void MessageSocket::readFrames() {
    QPointer<MessageSocket> self(this);
    try {
        const QByteArray bytes = socket_->readAll();
        decoder_.append({bytes.constData(), static_cast<std::size_t>(bytes.size())});
        // Tested for each frame, since a receiver may close the connection while whole frames
        // still wait in the decoder.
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
    if (finished_) return;
    finished_ = true;
    open_ = false;
    emit closed();
}

}  // namespace platform::multiwindow
