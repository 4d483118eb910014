#pragma once

#include <amqp.h>

#include <QByteArray>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>

#include "app/services/bus/amqp_session.h"
#include "platform/core/error.h"

namespace corvala {

class BrokerFailure : public platform::Error {
public:
    using platform::Error::Error;
};

// What a connection tells its session, on the session's thread.
class SessionEvents {
public:
    virtual void consuming(const std::string& consumerTag) = 0;
    // `tag` is the delivery's tag on its connection, for AmqpConnection::ack.
    virtual void delivered(QByteArray body, std::uint64_t tag) = 0;
    virtual void published(const std::string& exchange) = 0;
    virtual void failed(const std::string& error) = 0;

protected:
    ~SessionEvents() = default;
};

// rabbitmq-c's connection as the session's thread uses it. Every call
// blocks until the broker answered, at most `answerLimit` for the connect,
// the login and each call that awaits an answer; failures throw
// BrokerFailure, and one that ran out of time leaves the connection lost.
//
// The broker hands over at most `prefetch` commands that are not yet
// acknowledged: a backlog at sign-in waits in the broker's queue, not in the
// program's memory nor in the GUI thread's event queue.
class AmqpConnection {
public:
    static constexpr std::uint16_t prefetch = 32;

    AmqpConnection(const BrokerAddress& address, std::chrono::milliseconds answerLimit, SessionEvents& events);
    ~AmqpConnection();
    AmqpConnection(const AmqpConnection&) = delete;
    AmqpConnection& operator=(const AmqpConnection&) = delete;

    void consume(const OperatorQueue& queue);
    void publish(const std::string& exchange, const std::string& body);
    void tearDown(const OperatorQueue& queue);
    // The delivery was handled; the broker may send the next one.
    void ack(std::uint64_t tag);
    // Hands over the deliveries that arrived, at most `prefetch`, without
    // waiting for more.
    void readArrived();

    int socket() const;
    bool hasUnreadInput() const;
    bool lost() const { return lost_; }

private:
    void check(const char* step, amqp_channel_t channel);
    void answerClose(const amqp_method_t& method, amqp_channel_t channel);
    void openChannel(amqp_channel_t channel);
    void closeChannel(amqp_channel_t channel);

    SessionEvents& events_;
    amqp_connection_state_t state_;
    std::set<amqp_channel_t> open_;
    std::set<std::string> declaredExchanges_;
    std::string consumerTag_;
    bool lost_ = false;
};

}  // namespace corvala
