/*
 * Runs one broker connection over the blocking rabbitmq-c library, with commands consumed on one
 * channel and events published on another. The constructor connects and logs in or throws,
 * consume() sets up the queue, and readArrived() then hands deliveries to the SessionEvents
 * listener. Two pieces of state tie the methods together: open_ lists the usable channels, and
 * lost_ marks a connection that can no longer be used. A channel closed by the broker can be
 * opened again, but after lost_ the owner needs a new object.
 */
#include "app/services/bus/amqp_connection.h"

#include <amqp_ssl_socket.h>
#include <amqp_tcp_socket.h>

#include "app/services/bus/bus_messages.h"

namespace corvala {
namespace {

// Separate channels keep a failed publish from closing the channel that carries the consumer.
constexpr amqp_channel_t commandChannel = 1;
constexpr amqp_channel_t eventChannel = 2;
constexpr int frameMax = 4096;

// A view without a copy: the string must outlive the library call. The const_cast is needed
// because the C struct has no const pointer.
amqp_bytes_t bytes(const std::string& text) {
    return amqp_bytes_t{text.size(), const_cast<char*>(text.data())};
}

std::string text(amqp_bytes_t bytes) {
    return {static_cast<const char*>(bytes.bytes), bytes.len};
}

// The method id decides which struct decoded points to, so it is tested before the cast. A close
// with code 404 and text NOT_FOUND gives "404 NOT_FOUND"; other methods give just their id.
std::string serverText(const amqp_method_t& method) {
    if (method.id == AMQP_CHANNEL_CLOSE_METHOD) {
        const auto* close = static_cast<const amqp_channel_close_t*>(method.decoded);
        return std::to_string(close->reply_code) + " " + text(close->reply_text);
    }
    if (method.id == AMQP_CONNECTION_CLOSE_METHOD) {
        const auto* close = static_cast<const amqp_connection_close_t*>(method.decoded);
        return std::to_string(close->reply_code) + " " + text(close->reply_text);
    }
    return "method " + std::to_string(method.id);
}

// Splits into whole seconds and the rest in microseconds: 1500 ms becomes 1 s and 500000 us.
timeval asTimeval(std::chrono::milliseconds duration) {
    return {.tv_sec = static_cast<time_t>(duration.count() / 1000),
            .tv_usec = static_cast<suseconds_t>(duration.count() % 1000 * 1000)};
}

}  // namespace

AmqpConnection::AmqpConnection(const BrokerAddress& address, std::chrono::milliseconds answerLimit,
                               SessionEvents& events)
    : events_(events), answerLimit_(asTimeval(answerLimit)), state_(amqp_new_connection()) {
    // Both limits are set before the socket is opened, so that login and later calls cannot wait
    // forever for an answer.
    amqp_set_handshake_timeout(state_, &answerLimit_);
    amqp_set_rpc_timeout(state_, &answerLimit_);
    amqp_socket_t* socket = nullptr;
    if (address.tls) {
        socket = amqp_ssl_socket_new(state_);
        if (socket) {
            amqp_ssl_socket_set_verify_peer(socket, 1);
            amqp_ssl_socket_set_verify_hostname(socket, 1);
        }
    } else {
        socket = amqp_tcp_socket_new(state_);
    }
    if (!socket) {
        // The destructor does not run when a constructor throws, so each failing path here
        // destroys the state itself. That also frees the socket, which belongs to it.
        amqp_destroy_connection(state_);
        throw BrokerFailure("connect: no socket");
    }
    if (const int status = amqp_socket_open_noblock(socket, address.host.c_str(), address.port, &answerLimit_);
        status != AMQP_STATUS_OK) {
        amqp_destroy_connection(state_);
        throw BrokerFailure(std::string("connect: ") + amqp_error_string2(status));
    }
    // The zeros leave the channel count without a limit from this side and turn heartbeats off, so
    // no heartbeat will reveal a silent peer.
    const auto reply = amqp_login(state_, address.virtualHost.c_str(), 0, frameMax, 0, AMQP_SASL_METHOD_PLAIN,
                                  address.user.c_str(), address.password.c_str());
    if (reply.reply_type != AMQP_RESPONSE_NORMAL) {
        const auto why = reply.reply_type == AMQP_RESPONSE_SERVER_EXCEPTION ? serverText(reply.reply)
                                                                            : amqp_error_string2(reply.library_error);
        amqp_destroy_connection(state_);
        throw BrokerFailure("login: " + why);
    }
}

AmqpConnection::~AmqpConnection() {
    // The closing handshake is sent only on a working connection; the memory is freed either way.
    if (!lost_) amqp_connection_close(state_, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(state_);
}

int AmqpConnection::socket() const {
    return amqp_get_sockfd(state_);
}

// Frames the library has already taken from the socket no longer make it readable, so waiting on
// socket() alone would miss them.
bool AmqpConnection::hasUnreadInput() const {
    return amqp_frames_enqueued(state_) || amqp_data_in_buffer(state_);
}

// Confirms a close to the broker and brings the local state in line with it. A channel close costs
// just that channel, while a connection close, answered on channel 0, sets lost_.
void AmqpConnection::answerClose(const amqp_method_t& method, amqp_channel_t channel) {
    if (method.id == AMQP_CHANNEL_CLOSE_METHOD) {
        amqp_channel_close_ok_t ok{};
        amqp_send_method(state_, channel, AMQP_CHANNEL_CLOSE_OK_METHOD, &ok);
        open_.erase(channel);
        // The exchanges were checked on this channel, so they are checked again once it is
        // reopened.
        if (channel == eventChannel) declaredExchanges_.clear();
    } else if (method.id == AMQP_CONNECTION_CLOSE_METHOD) {
        amqp_connection_close_ok_t ok{};
        amqp_send_method(state_, 0, AMQP_CONNECTION_CLOSE_OK_METHOD, &ok);
        lost_ = true;
    }
}

// Reads the outcome of the most recent synchronous call, so it must follow that call directly. A
// refusal by the broker is answered and thrown, and may leave the connection usable; a library
// error such as a timeout also sets lost_.
void AmqpConnection::check(const char* step, amqp_channel_t channel) {
    const auto reply = amqp_get_rpc_reply(state_);
    if (reply.reply_type == AMQP_RESPONSE_NORMAL) return;
    if (reply.reply_type == AMQP_RESPONSE_SERVER_EXCEPTION) {
        answerClose(reply.reply, channel);
        throw BrokerFailure(std::string(step) + ": " + serverText(reply.reply));
    }
    lost_ = true;
    throw BrokerFailure(std::string(step) + ": " + amqp_error_string2(reply.library_error));
}

void AmqpConnection::openChannel(amqp_channel_t channel) {
    if (open_.contains(channel)) return;
    amqp_channel_open(state_, channel);
    check("channel.open", channel);
    // Recorded only after the check, so a refused channel is not taken for an open one.
    open_.insert(channel);
}

void AmqpConnection::closeChannel(amqp_channel_t channel) {
    if (!open_.contains(channel)) return;
    amqp_channel_close(state_, channel, AMQP_REPLY_SUCCESS);
    // Erased before the check, so the channel does not count as open even when closing fails.
    open_.erase(channel);
    check("channel.close", channel);
}

void AmqpConnection::consume(const OperatorQueue& queue) {
    openChannel(commandChannel);
    amqp_queue_declare(state_, commandChannel, bytes(queue.queue), 0, 0, 0, 0, amqp_empty_table);
    check("queue.declare", commandChannel);
    // The first 1 is the passive flag: the exchange must already exist, and a missing one makes
    // the broker close the channel, which check() turns into a BrokerFailure.
    amqp_exchange_declare(state_, commandChannel, bytes(queue.exchange), amqp_cstring_bytes("topic"), 1, 0, 0, 0,
                          amqp_empty_table);
    check("exchange.declare", commandChannel);
    amqp_queue_bind(state_, commandChannel, bytes(queue.queue), bytes(queue.exchange), bytes(queue.routingKey),
                    amqp_empty_table);
    check("queue.bind", commandChannel);
    // Set before the consumer starts, so that the broker holds back further commands once this
    // many are unacknowledged.
    amqp_basic_qos(state_, commandChannel, 0, prefetch, 0);
    check("basic.qos", commandChannel);
    const auto* ok =
        amqp_basic_consume(state_, commandChannel, bytes(queue.queue), amqp_empty_bytes, 0, 0, 0, amqp_empty_table);
    check("basic.consume", commandChannel);
    // The reply is read only after check(), because the pointer is null when the call failed.
    consumerTag_ = text(ok->consumer_tag);
    events_.consuming(consumerTag_);
}

void AmqpConnection::publish(const std::string& exchange, const std::string& body) {
    openChannel(eventChannel);
    // Checked once per exchange and channel opening, again passively, which saves a round trip on
    // later publishes.
    if (!declaredExchanges_.contains(exchange)) {
        amqp_exchange_declare(state_, eventChannel, bytes(exchange), amqp_cstring_bytes("fanout"), 1, 0, 0, 0,
                              amqp_empty_table);
        check("exchange.declare", eventChannel);
        declaredExchanges_.insert(exchange);
    }
    if (const int status =
            amqp_basic_publish(state_, eventChannel, bytes(exchange), amqp_empty_bytes, 0, 0, nullptr, bytes(body));
        status != AMQP_STATUS_OK) {
        // A failed send sets lost_, as no later command can count on this connection. Success
        // means that the message was handed to the socket, not that the broker confirmed it.
        lost_ = true;
        throw BrokerFailure(std::string("basic.publish: ") + amqp_error_string2(status));
    }
    events_.published(exchange);
}

// Stops the consumer before deleting its queue, then closes both channels. If the command channel
// is not open, cancelling is skipped and the channel is opened again for the deletion.
void AmqpConnection::tearDown(const OperatorQueue& queue) {
    if (open_.contains(commandChannel) && !consumerTag_.empty()) {
        amqp_basic_cancel(state_, commandChannel, bytes(consumerTag_));
        // Cleared after the call that borrows its bytes but before the check, so a repeated
        // teardown does not cancel the same consumer twice.
        consumerTag_.clear();
        check("basic.cancel", commandChannel);
    }
    openChannel(commandChannel);
    // With both conditions at 0 the queue is deleted even if it still holds messages.
    amqp_queue_delete(state_, commandChannel, bytes(queue.queue), 0, 0);
    check("queue.delete", commandChannel);
    closeChannel(commandChannel);
    closeChannel(eventChannel);
}

void AmqpConnection::ack(std::uint64_t tag) {
    if (const int status = amqp_basic_ack(state_, commandChannel, tag, 0); status != AMQP_STATUS_OK) {
        lost_ = true;
        throw BrokerFailure(std::string("basic.ack: ") + amqp_error_string2(status));
    }
}

void AmqpConnection::readArrived() {
    // Returns after a turn's worth, so that what the owner asked meanwhile (a
    // presence to publish, acknowledgements) goes out between turns.
    for (int handed = 0; !lost_ && handed < prefetch;) {
        amqp_maybe_release_buffers(state_);
        amqp_frame_t frame;
        timeval noWait{0, 0};
        const int status = amqp_simple_wait_frame_noblock(state_, &frame, &noWait);
        if (status == AMQP_STATUS_TIMEOUT) return;
        if (status != AMQP_STATUS_OK) {
            lost_ = true;
            return;
        }
        if (frame.frame_type == AMQP_FRAME_METHOD && frame.payload.method.id == AMQP_BASIC_DELIVER_METHOD) {
            readDelivery(frame);
            ++handed;
        } else {
            takeOther(frame);
        }
    }
}

// Gathers one command from its method frame, a header giving the size, and as many body frames as
// that size needs. If a frame fails to come, nothing is delivered or acknowledged.
void AmqpConnection::readDelivery(const amqp_frame_t& deliver) {
    const auto* method = static_cast<const amqp_basic_deliver_t*>(deliver.payload.method.decoded);
    // The tag is copied out now, because the decoded method lies in buffers that may be released
    // while the body is read.
    Delivery delivery{.body = {}, .tag = method->delivery_tag, .redelivered = method->redelivered != 0};
    const amqp_channel_t channel = deliver.channel;
    amqp_frame_t frame;
    if (!nextContentFrame(channel, AMQP_FRAME_HEADER, frame)) return;
    const std::uint64_t size = frame.payload.properties.body_size;
    // A body over the limit is still read to its end, without being stored, so that the next frame
    // on the channel begins a new message. An empty body skips the loop and is delivered as it is.
    const bool kept = size <= maxCommandBytes;
    if (kept) delivery.body.reserve(static_cast<qsizetype>(size));
    std::uint64_t read = 0;
    while (read < size) {
        // What a frame held is given back before the next one is read.
        amqp_maybe_release_buffers_on_channel(state_, channel);
        if (!nextContentFrame(channel, AMQP_FRAME_BODY, frame)) return;
        const amqp_bytes_t fragment = frame.payload.body_fragment;
        read += fragment.len;
        if (read > size) {
            lost_ = true;  // the broker broke the protocol
            return;
        }
        if (kept) delivery.body.append(static_cast<const char*>(fragment.bytes), static_cast<qsizetype>(fragment.len));
    }
    if (kept) {
        events_.delivered(std::move(delivery));
        return;
    }
    try {
        // Acknowledged although it was not handled, since the broker would otherwise offer the
        // same oversized command again.
        ack(delivery.tag);
        events_.refused(size);
    } catch (const BrokerFailure& failure) {
        // Reported instead of thrown, so the failure does not escape through readArrived(); ack()
        // has already set lost_.
        events_.failed(failure.what());
    }
}

// Frames of other channels may come between those of a delivery; they are
// taken as they come. Anything else on the delivery's channel, or nothing
// within the answer limit, loses the connection: the broker hands the
// command over again on the next one.
bool AmqpConnection::nextContentFrame(amqp_channel_t channel, std::uint8_t type, amqp_frame_t& frame) {
    for (;;) {
        // The limit applies to each wait, so a long body may take longer in total as long as its
        // frames keep coming.
        if (amqp_simple_wait_frame_noblock(state_, &frame, &answerLimit_) != AMQP_STATUS_OK) {
            lost_ = true;
            return false;
        }
        if (frame.channel == channel && frame.frame_type == type) return true;
        takeOther(frame);
        if (frame.channel == channel || lost_) {
            lost_ = true;
            return false;
        }
    }
}

// Something other than a delivery: a broker closing a channel or the
// connection, or cancelling the consumer of a deleted queue.
void AmqpConnection::takeOther(const amqp_frame_t& frame) {
    if (frame.frame_type != AMQP_FRAME_METHOD) return;
    const auto& method = frame.payload.method;
    if (method.id == AMQP_CHANNEL_CLOSE_METHOD || method.id == AMQP_CONNECTION_CLOSE_METHOD) {
        // Reported before the answer goes out, while the method's details are at hand; other
        // methods are passed over in silence.
        events_.failed("broker closed: " + serverText(method));
        answerClose(method, frame.channel);
    }
}

}  // namespace corvala
