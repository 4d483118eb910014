#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "app/services/bus/broker_address.h"

namespace corvala {

class AmqpConnection;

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
// A lost connection is made again, 1 s after the loss and twice as long
// after each failure up to 30 s, and the queue is consumed again; after a
// tear-down it is not.
class AmqpSession : public QObject {
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds firstRetry{1000};
    static constexpr std::chrono::milliseconds lastRetry{30000};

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
    void published(const QString& exchange);
    // A failed step; the text names it and the broker's reply.
    void failed(const QString& error);
    void tornDown();

private:
    // The command gets no connection while the broker is away.
    void post(std::function<void(AmqpConnection*)> command);
    void run();

    BrokerAddress address_;
    OperatorQueue queue_;
    std::mutex mutex_;
    std::deque<std::function<void(AmqpConnection*)>> commands_;
    bool stopping_ = false;
    int wakeFd_ = -1;
    bool wanted_ = true;  // the thread's own: false once torn down
    std::thread thread_;
};

}  // namespace corvala
