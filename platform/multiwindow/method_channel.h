#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/completion.h"
#include "platform/multiwindow/message.h"

namespace platform::multiwindow {

class MessageSocket;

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
