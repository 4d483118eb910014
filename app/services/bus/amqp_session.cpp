#include "app/services/bus/amqp_session.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <QMetaObject>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "app/services/bus/amqp_connection.h"

namespace corvala {

// The part of a session that its thread owns with it: it outlives the
// session object when the thread is still waiting on the broker, and then
// reports to nobody.
class AmqpSession::Worker final : public SessionEvents {
public:
    Worker(BrokerAddress address, OperatorQueue queue, AmqpSession& owner)
        : address_(std::move(address)), queue_(std::move(queue)), owner_(&owner), wakeFd_(eventfd(0, EFD_CLOEXEC)) {}
    ~Worker() { close(wakeFd_); }

    // The command gets no connection while the broker is away.
    void post(std::function<void(AmqpConnection*)> command) {
        {
            std::lock_guard lock(mutex_);
            commands_.push_back(std::move(command));
        }
        eventfd_write(wakeFd_, 1);
    }

    // The owner is going: nothing more is reported, and the thread ends once
    // its current wait is over.
    void stop() {
        {
            std::lock_guard lock(mutex_);
            owner_ = nullptr;
        }
        eventfd_write(wakeFd_, 1);
    }

    void run();

    bool ownerLives() {
        std::lock_guard lock(mutex_);
        return owner_ != nullptr;
    }

    // Runs on the owner while it lives; the signals it emits are queued to
    // their receivers, so nothing runs under the lock but the posting.
    void report(const std::function<void(AmqpSession&)>& emitting) {
        std::lock_guard lock(mutex_);
        if (owner_) emitting(*owner_);
    }

    void consuming(const std::string& consumerTag) override {
        report([&](AmqpSession& owner) { emit owner.consuming(QString::fromStdString(consumerTag)); });
    }
    // Handed to the owner on its own thread, where the receivers of
    // `delivered` run at once; acknowledged once they returned, so that the
    // broker sends the next command only for one handled.
    void delivered(Delivery delivery) override {
        report([&](AmqpSession& owner) {
            QMetaObject::invokeMethod(
                &owner,
                [owner = &owner, delivery = std::move(delivery), connection = connectionNumber.load()] {
                    owner->deliver(connection, delivery);
                },
                Qt::QueuedConnection);
        });
    }
    void refused(std::uint64_t bodyBytes) override {
        report([&](AmqpSession& owner) { emit owner.refused(bodyBytes); });
    }
    void published(const std::string& exchange) override {
        report([&](AmqpSession& owner) { emit owner.published(QString::fromStdString(exchange)); });
    }
    void failed(const std::string& error) override {
        report([&](AmqpSession& owner) { emit owner.failed(QString::fromStdString(error)); });
    }

    const OperatorQueue& queue() const { return queue_; }
    bool wanted = true;  // the thread's own: false once torn down
    // Counts the connections that ended (written by the thread only): a
    // delivery of a connection that was lost meanwhile is neither handled nor
    // acknowledged, since the broker hands it over again on the next one.
    std::atomic<std::uint64_t> connectionNumber = 0;

private:
    const BrokerAddress address_;
    const OperatorQueue queue_;
    std::mutex mutex_;
    AmqpSession* owner_;
    std::deque<std::function<void(AmqpConnection*)>> commands_;
    const int wakeFd_;
};

// At most a connection's prefetch of commands is unacknowledged when it is
// lost; the last few times that many handled are kept.
AmqpSession::AmqpSession(BrokerAddress address, OperatorQueue queue, QObject* parent)
    : QObject(parent),
      worker_(std::make_shared<Worker>(std::move(address), std::move(queue), *this)),
      handled_(8 * AmqpConnection::prefetch) {
    std::thread([worker = worker_] { worker->run(); }).detach();
}

AmqpSession::~AmqpSession() {
    worker_->stop();
}

void AmqpSession::publish(std::string exchange, std::string body) {
    // While the broker is away the event is dropped: the PBX wants the
    // state as it is, not as it was.
    worker_->post([exchange = std::move(exchange), body = std::move(body)](AmqpConnection* connection) {
        if (connection) connection->publish(exchange, body);
    });
}

void AmqpSession::deliver(std::uint64_t connectionNumber, const Delivery& delivery) {
    // A receiver may end the session (a sign-out); the worker outlives it.
    const std::shared_ptr<Worker> worker = worker_;
    if (connectionNumber != worker->connectionNumber.load()) return;
    // One handled before, whose acknowledgement was lost with its
    // connection, is only acknowledged now. The memory is written before the
    // receivers run, since one of them may end the session.
    if (!delivery.redelivered || !handled_.contains(delivery.body)) {
        handled_.remember(delivery.body);
        emit delivered(delivery.body);
    }
    worker->post([worker = worker.get(), connectionNumber, tag = delivery.tag](AmqpConnection* connection) {
        if (connection && connectionNumber == worker->connectionNumber.load()) connection->ack(tag);
    });
}

void AmqpSession::tearDown() {
    worker_->post([worker = worker_.get()](AmqpConnection* connection) {
        worker->wanted = false;
        ++worker->connectionNumber;  // no command is taken any more
        try {
            if (connection) connection->tearDown(worker->queue());
        } catch (const BrokerFailure& failure) {
            worker->failed(failure.what());
        }
        worker->report([](AmqpSession& owner) { emit owner.tornDown(); });
    });
}

void AmqpSession::Worker::run() {
    std::optional<AmqpConnection> connection;
    auto retry = firstRetry;
    int waitMs = 0;  // until the next connection attempt; -1: none is due
    for (;;) {
        if (!connection && waitMs == 0 && wanted && ownerLives()) {
            try {
                connection.emplace(address_, answerLimit, *this);
                connection->consume(queue_);
                retry = firstRetry;
                waitMs = -1;
            } catch (const BrokerFailure& failure) {
                failed(failure.what());
                connection.reset();
                waitMs = static_cast<int>(retry.count());
                retry = std::min(retry * 2, lastRetry);
            }
        }
        std::deque<std::function<void(AmqpConnection*)>> commands;
        bool ownerGone;
        {
            std::lock_guard lock(mutex_);
            ownerGone = !owner_;
            commands.swap(commands_);
        }
        // What the owner asked last still reaches the broker: a tear-down
        // deletes the queue also when the window has gone meanwhile.
        for (auto& command : commands) {
            try {
                command(connection ? &*connection : nullptr);
            } catch (const BrokerFailure& failure) {
                failed(failure.what());
            }
        }
        if (ownerGone) return;
        if (connection) {
            connection->readArrived();
            if (connection->lost()) {
                connection.reset();
                ++connectionNumber;
                waitMs = static_cast<int>(firstRetry.count());
                retry = firstRetry * 2;
                continue;
            }
            if (connection->hasUnreadInput()) continue;
        }
        pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {connection ? connection->socket() : -1, POLLIN, 0}};
        const auto before = std::chrono::steady_clock::now();
        poll(fds, 2, connection || !wanted ? -1 : waitMs);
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

#include "moc_amqp_session.cpp"
