#include "app/services/bus/amqp_session.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "app/services/bus/amqp_connection.h"

namespace corvala {

AmqpSession::AmqpSession(BrokerAddress address, OperatorQueue queue, QObject* parent)
    : QObject(parent), address_(std::move(address)), queue_(std::move(queue)), wakeFd_(eventfd(0, EFD_CLOEXEC)) {
    thread_ = std::thread([this] { run(); });
}

AmqpSession::~AmqpSession() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    eventfd_write(wakeFd_, 1);
    thread_.join();
    close(wakeFd_);
}

void AmqpSession::post(std::function<void(AmqpConnection*)> command) {
    {
        std::lock_guard lock(mutex_);
        commands_.push_back(std::move(command));
    }
    eventfd_write(wakeFd_, 1);
}

void AmqpSession::publish(std::string exchange, std::string body) {
    // While the broker is away the event is dropped: the PBX wants the
    // state as it is, not as it was.
    post([exchange = std::move(exchange), body = std::move(body)](AmqpConnection* connection) {
        if (connection) connection->publish(exchange, body);
    });
}

void AmqpSession::tearDown() {
    post([this](AmqpConnection* connection) {
        wanted_ = false;
        try {
            if (connection) connection->tearDown(queue_);
        } catch (const BrokerFailure& failure) {
            emit failed(QString::fromUtf8(failure.what()));
        }
        emit tornDown();
    });
}

void AmqpSession::run() {
    std::optional<AmqpConnection> connection;
    auto retry = firstRetry;
    int waitMs = 0;  // until the next connection attempt; -1: none is due
    for (;;) {
        if (!connection && waitMs == 0 && wanted_) {
            try {
                connection.emplace(address_, *this);
                connection->consume(queue_);
                retry = firstRetry;
                waitMs = -1;
            } catch (const BrokerFailure& failure) {
                emit failed(QString::fromUtf8(failure.what()));
                connection.reset();
                waitMs = static_cast<int>(retry.count());
                retry = std::min(retry * 2, lastRetry);
            }
        }
        std::deque<std::function<void(AmqpConnection*)>> commands;
        {
            std::lock_guard lock(mutex_);
            if (stopping_) return;
            commands.swap(commands_);
        }
        for (auto& command : commands) {
            try {
                command(connection ? &*connection : nullptr);
            } catch (const BrokerFailure& failure) {
                emit failed(QString::fromUtf8(failure.what()));
            }
        }
        if (connection) {
            connection->readArrived();
            if (connection->lost()) {
                connection.reset();
                waitMs = static_cast<int>(firstRetry.count());
                retry = firstRetry * 2;
                continue;
            }
            if (connection->hasUnreadInput()) continue;
        }
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {connection ? connection->socket() : -1, POLLIN, 0}};
        const auto before = std::chrono::steady_clock::now();
        poll(fds, 2, connection || !wanted_ ? -1 : waitMs);
        if (fds[0].revents & POLLIN) {
            eventfd_t ignored;
            eventfd_read(wakeFd_, &ignored);
        }
        if (!connection) {
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
            waitMs = std::max(0, waitMs - static_cast<int>(waited.count()));
        }
    }
}

}  // namespace corvala
