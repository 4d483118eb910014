#pragma once

#include <amqp.h>
#include <sys/time.h>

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

// A command as the broker handed it over.
struct Delivery {
    QByteArray body;
    std::uint64_t tag = 0;     // on its connection, for AmqpConnection::ack
    bool redelivered = false;  // handed over before, on this connection or an earlier one
};

// What a connection tells its session, on the session's thread.
class SessionEvents {
public:
    virtual void consuming(const std::string& consumerTag) = 0;
    virtual void delivered(Delivery delivery) = 0;
    // A command over maxCommandBytes: its body was skipped unread and the
    // command acknowledged.
    virtual void refused(std::uint64_t bodyBytes) = 0;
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
// program's memory nor in the GUI thread's event queue. A command's body is
// read frame by frame once its header said how long it is; one over
// maxCommandBytes is never held whole.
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
    void readDelivery(const amqp_frame_t& deliver);
    bool nextContentFrame(amqp_channel_t channel, std::uint8_t type, amqp_frame_t& frame);
    void takeOther(const amqp_frame_t& frame);
    void check(const char* step, amqp_channel_t channel);
    void answerClose(const amqp_method_t& method, amqp_channel_t channel);
    void openChannel(amqp_channel_t channel);
    void closeChannel(amqp_channel_t channel);

    SessionEvents& events_;
    const timeval answerLimit_;
    amqp_connection_state_t state_;
    std::set<amqp_channel_t> open_;
    std::set<std::string> declaredExchanges_;
    std::string consumerTag_;
    bool lost_ = false;
};

}  // namespace corvala
