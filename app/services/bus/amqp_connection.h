#pragma once

#include <amqp.h>

#include <QByteArray>
#include <chrono>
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
    virtual void delivered(QByteArray body) = 0;
    virtual void published(const std::string& exchange) = 0;
    virtual void failed(const std::string& error) = 0;

protected:
    ~SessionEvents() = default;
};

// rabbitmq-c's connection as the session's thread uses it. Every call
// blocks until the broker answered, at most `answerLimit` for the connect,
// the login and each call that awaits an answer; failures throw
// BrokerFailure, and one that ran out of time leaves the connection lost.
class AmqpConnection {
public:
    AmqpConnection(const BrokerAddress& address, std::chrono::milliseconds answerLimit, SessionEvents& events);
    ~AmqpConnection();
    AmqpConnection(const AmqpConnection&) = delete;
    AmqpConnection& operator=(const AmqpConnection&) = delete;

    void consume(const OperatorQueue& queue);
    void publish(const std::string& exchange, const std::string& body);
    void tearDown(const OperatorQueue& queue);
    // Hands over the deliveries that arrived, without waiting for more.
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
