#pragma once

#include <QObject>
#include <functional>

#include "platform/multiwindow/frame_decoder.h"
#include "platform/multiwindow/message.h"

class QLocalSocket;

namespace platform::multiwindow {

// One end of a window connection: sends and receives framed JSON messages.
// A frame over the limit or a message that breaks the protocol ends the
// connection. Owners never delete it from inside its own callbacks (use deleteLater).
class MessageSocket : public QObject {
    Q_OBJECT
public:
    // Takes the connected socket over.
    explicit MessageSocket(QLocalSocket* socket, std::size_t frameLimit = maxFrameBytes, QObject* parent = nullptr);

    void setFrameLimit(std::size_t limit) { decoder_.setLimit(limit); }
    // Where received messages go; the receiver may replace itself.
    void setReceiver(std::function<void(Message)> receiver) { receiver_ = std::move(receiver); }

    bool isOpen() const { return open_; }
    // Throws WindowError when the connection is closed or the message too large.
    void send(const Message& message);
    // Sends what is queued, then disconnects.
    void close();
    void abort();

signals:
    // Emitted once, when the connection is gone for whatever reason.
    void closed();

private:
    void readFrames();
    void finish();

    QLocalSocket* socket_;
    FrameDecoder decoder_;
    std::function<void(Message)> receiver_;
    bool open_ = true;
    bool finished_ = false;
};

}  // namespace platform::multiwindow
