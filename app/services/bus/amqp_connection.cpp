#include "app/services/bus/amqp_connection.h"

#include <amqp_ssl_socket.h>
#include <amqp_tcp_socket.h>

namespace corvala {
namespace {

constexpr amqp_channel_t commandChannel = 1;
constexpr amqp_channel_t eventChannel = 2;
constexpr int frameMax = 4096;

amqp_bytes_t bytes(const std::string& text) {
    return amqp_bytes_t{text.size(), const_cast<char*>(text.data())};
}

std::string text(amqp_bytes_t bytes) {
    return {static_cast<const char*>(bytes.bytes), bytes.len};
}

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

}  // namespace

AmqpConnection::AmqpConnection(const BrokerAddress& address, std::chrono::milliseconds answerLimit,
                               SessionEvents& events)
    : events_(events), state_(amqp_new_connection()) {
    const timeval limit{.tv_sec = static_cast<time_t>(answerLimit.count() / 1000),
                        .tv_usec = static_cast<suseconds_t>(answerLimit.count() % 1000 * 1000)};
    amqp_set_handshake_timeout(state_, &limit);
    amqp_set_rpc_timeout(state_, &limit);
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
        amqp_destroy_connection(state_);
        throw BrokerFailure("connect: no socket");
    }
    if (const int status = amqp_socket_open_noblock(socket, address.host.c_str(), address.port, &limit);
        status != AMQP_STATUS_OK) {
        amqp_destroy_connection(state_);
        throw BrokerFailure(std::string("connect: ") + amqp_error_string2(status));
    }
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
    if (!lost_) amqp_connection_close(state_, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(state_);
}

int AmqpConnection::socket() const {
    return amqp_get_sockfd(state_);
}

bool AmqpConnection::hasUnreadInput() const {
    return amqp_frames_enqueued(state_) || amqp_data_in_buffer(state_);
}

void AmqpConnection::answerClose(const amqp_method_t& method, amqp_channel_t channel) {
    if (method.id == AMQP_CHANNEL_CLOSE_METHOD) {
        amqp_channel_close_ok_t ok{};
        amqp_send_method(state_, channel, AMQP_CHANNEL_CLOSE_OK_METHOD, &ok);
        open_.erase(channel);
        if (channel == eventChannel) declaredExchanges_.clear();
    } else if (method.id == AMQP_CONNECTION_CLOSE_METHOD) {
        amqp_connection_close_ok_t ok{};
        amqp_send_method(state_, 0, AMQP_CONNECTION_CLOSE_OK_METHOD, &ok);
        lost_ = true;
    }
}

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
    open_.insert(channel);
}

void AmqpConnection::closeChannel(amqp_channel_t channel) {
    if (!open_.contains(channel)) return;
    amqp_channel_close(state_, channel, AMQP_REPLY_SUCCESS);
    open_.erase(channel);
    check("channel.close", channel);
}

void AmqpConnection::consume(const OperatorQueue& queue) {
    openChannel(commandChannel);
    amqp_queue_declare(state_, commandChannel, bytes(queue.queue), 0, 0, 0, 0, amqp_empty_table);
    check("queue.declare", commandChannel);
    amqp_exchange_declare(state_, commandChannel, bytes(queue.exchange), amqp_cstring_bytes("topic"), 1, 0, 0, 0,
                          amqp_empty_table);
    check("exchange.declare", commandChannel);
    amqp_queue_bind(state_, commandChannel, bytes(queue.queue), bytes(queue.exchange), bytes(queue.routingKey),
                    amqp_empty_table);
    check("queue.bind", commandChannel);
    amqp_basic_qos(state_, commandChannel, 0, prefetch, 0);
    check("basic.qos", commandChannel);
    const auto* ok =
        amqp_basic_consume(state_, commandChannel, bytes(queue.queue), amqp_empty_bytes, 0, 0, 0, amqp_empty_table);
    check("basic.consume", commandChannel);
    consumerTag_ = text(ok->consumer_tag);
    events_.consuming(consumerTag_);
}

void AmqpConnection::publish(const std::string& exchange, const std::string& body) {
    openChannel(eventChannel);
    if (!declaredExchanges_.contains(exchange)) {
        amqp_exchange_declare(state_, eventChannel, bytes(exchange), amqp_cstring_bytes("fanout"), 1, 0, 0, 0,
                              amqp_empty_table);
        check("exchange.declare", eventChannel);
        declaredExchanges_.insert(exchange);
    }
    if (const int status =
            amqp_basic_publish(state_, eventChannel, bytes(exchange), amqp_empty_bytes, 0, 0, nullptr, bytes(body));
        status != AMQP_STATUS_OK) {
        lost_ = true;
        throw BrokerFailure(std::string("basic.publish: ") + amqp_error_string2(status));
    }
    events_.published(exchange);
}

void AmqpConnection::tearDown(const OperatorQueue& queue) {
    if (open_.contains(commandChannel) && !consumerTag_.empty()) {
        amqp_basic_cancel(state_, commandChannel, bytes(consumerTag_));
        consumerTag_.clear();
        check("basic.cancel", commandChannel);
    }
    openChannel(commandChannel);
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
        amqp_envelope_t envelope;
        timeval noWait{0, 0};
        const auto reply = amqp_consume_message(state_, &envelope, &noWait, 0);
        if (reply.reply_type == AMQP_RESPONSE_NORMAL) {
            events_.delivered(QByteArray(static_cast<const char*>(envelope.message.body.bytes),
                                         static_cast<qsizetype>(envelope.message.body.len)),
                              envelope.delivery_tag);
            amqp_destroy_envelope(&envelope);
            ++handed;
            continue;
        }
        if (reply.reply_type != AMQP_RESPONSE_LIBRARY_EXCEPTION) return;
        if (reply.library_error == AMQP_STATUS_TIMEOUT) return;
        if (reply.library_error != AMQP_STATUS_UNEXPECTED_STATE) {
            lost_ = true;
            return;
        }
        // Something other than a delivery: a broker closing a channel or the
        // connection, or cancelling the consumer of a deleted queue.
        amqp_frame_t frame;
        if (amqp_simple_wait_frame_noblock(state_, &frame, &noWait) != AMQP_STATUS_OK) return;
        if (frame.frame_type != AMQP_FRAME_METHOD) continue;
        const auto& method = frame.payload.method;
        if (method.id == AMQP_CHANNEL_CLOSE_METHOD || method.id == AMQP_CONNECTION_CLOSE_METHOD) {
            events_.failed("broker closed: " + serverText(method));
            answerClose(method, frame.channel);
        }
    }
}

}  // namespace corvala
