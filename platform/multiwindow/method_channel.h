#pragma once

#include <QCoro/QCoroTask>
#include <QObject>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/completion.h"
#include "platform/multiwindow/wire.h"

class QLocalSocket;

// One window connection: framed messages over a local socket, the method
// calls that travel both ways over them, and the handler a window serves
// calls with.

namespace platform::multiwindow {

// A named method call from another window, with its one text argument.
struct MethodCall {
    std::string method;
    std::string arg;
    int fromWindowId = 0;
};

// A window's handler of calls from other windows; what it returns goes back
// to the caller, and what it throws reaches the caller as a WindowError.
using MethodHandler = std::function<QCoro::Task<nlohmann::ordered_json>(MethodCall call)>;

// Runs the handler for a call, or fails when the window has installed none.
// The handler is taken by value so that replacing it while a call waits
// cannot pull the callable out from under that call.
QCoro::Task<nlohmann::ordered_json> runHandler(MethodHandler handler, MethodCall call, int ownWindowId);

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

// Method calls in both directions over one authenticated window connection:
// numbers outgoing calls, matches replies to them, and answers incoming calls
// through the owner's handler. Calls still waiting when the connection goes
// fail with a WindowError.
class MethodChannel : public QObject {
    Q_OBJECT
public:
    using CallHandler = std::function<QCoro::Task<nlohmann::ordered_json>(Call call)>;

    // Takes the socket over; peerWindowId names the other window in errors.
    MethodChannel(MessageSocket* socket, int peerWindowId, CallHandler handler, QObject* parent = nullptr);
    ~MethodChannel() override;

    // Throws WindowError when the call cannot be sent, the peer answers with an
    // error or the connection goes before the answer.
    QCoro::Task<nlohmann::ordered_json> call(Channel channel, std::string method, std::string arg);

    bool isOpen() const;
    void close();

signals:
    void closed();

private:
    struct Pending {
        std::string method;
        std::shared_ptr<Completion<nlohmann::ordered_json>> reply;
    };

    void receive(Message message);
    QCoro::Task<> serve(Call call);
    void failPending();

    MessageSocket* socket_;
    int peerWindowId_;
    CallHandler handler_;
    std::uint64_t nextCallId_ = 1;
    std::map<std::uint64_t, Pending> pending_;
};

}  // namespace platform::multiwindow
