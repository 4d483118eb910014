#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "app/services/bus/broker_address.h"
#include "app/services/bus/handled_commands.h"

namespace corvala {

struct Delivery;

// What the session consumes: the operator's queue, bound to the command
// exchange with the operator's routing key.
struct OperatorQueue {
    std::string queue;
    std::string exchange;
    std::string routingKey;
};

// One connection to the domain's broker, run by rabbitmq-c on a thread of
// its own. Commands reach the broker through one channel and events leave
// through another, so an events exchange that is missing cannot close the
// channel the commands come in on. Everything the thread learns reaches the
// object's thread as queued signals, one message at a time.
//
// Commands flow at the pace the object's thread takes them: each is
// acknowledged once the receivers of `delivered` returned, and the broker
// holds back all but AmqpConnection::prefetch unacknowledged ones, so a
// backlog of any size costs a few queued events, and events to publish go
// out between deliveries. A command handed over but not yet handled when the
// connection is lost is dropped here: the broker hands it over again on the
// next connection. So does it with a command handled whose acknowledgement
// the lost connection did not carry: each command is handled at most once
// per session, since one that comes again (flagged as redelivered) byte for
// byte like one of the last handled ones is only acknowledged. A command over
// maxCommandBytes is skipped unread and acknowledged (`refused`).
//
// No wait on the broker lasts longer than answerLimit: the connect, the
// login and every call that awaits the broker's answer fail after it, which
// counts as a lost connection. A lost connection is made again, 1 s after
// the loss and twice as long after each failure up to 30 s, and the queue is
// consumed again; after a tear-down it is not.
//
// The object lives on one thread (the main thread); its destructor returns
// at once: the connection's thread is left to end by itself once its current
// wait is over, and reports nothing more.
class AmqpSession : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds firstRetry{1000};
    static constexpr std::chrono::milliseconds lastRetry{30000};
    static constexpr std::chrono::milliseconds answerLimit{5000};

    // Connects and starts consuming at once.
    AmqpSession(BrokerAddress address, OperatorQueue queue, QObject* parent = nullptr);
    ~AmqpSession() override;

    // Publishes body to the exchange (declared passive first: it must
    // exist), with an empty routing key.
    void publish(std::string exchange, std::string body);
    // Cancels the consumer, deletes the queue and closes both channels; the
    // connection stays open and is not made again. Ends with tornDown, also
    // when the broker is away or a step failed (failed comes first).
    void tearDown();

signals:
    void consuming(const QString& consumerTag);
    void delivered(const QByteArray& body);
    // A command of that many bytes, over maxCommandBytes, was not read.
    void refused(quint64 bodyBytes);
    void published(const QString& exchange);
    // A failed step; the text names it and the broker's reply.
    void failed(const QString& error);
    void tornDown();

private:
    class Worker;
    // Emits `delivered` unless the command was handled before, and
    // acknowledges it once its receivers returned.
    void deliver(std::uint64_t connectionNumber, const Delivery& delivery);

    std::shared_ptr<Worker> worker_;
    HandledCommands handled_;
};

}  // namespace corvala
