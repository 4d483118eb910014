#include "pbx_broker_side.h"

#include <amqp_tcp_socket.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <thread>

#include "app/services/bus/bus_messages.h"

namespace test_support {
namespace {

// The exchanges outlive a restart of the broker, as the PBX's do.
constexpr amqp_boolean_t durable = 1;

amqp_bytes_t bytes(const std::string& text) {
    return amqp_bytes_t{text.size(), const_cast<char*>(text.data())};
}

// Whether every thread of the process is stopped, as /proc tells it.
bool everyThreadStopped(pid_t pid) {
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream stat(task.path() / "stat");
        std::string line;
        std::getline(stat, line);
        // The state follows the command name, which is in parentheses.
        const auto nameEnd = line.rfind(')');
        if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) continue;  // the thread ended
        if (const char state = line[nameEnd + 2]; state != 'T' && state != 't') return false;
    }
    return !error;
}

}  // namespace

void PbxBrokerSide::broker(const std::string& action, const std::string& brokerDir) {
    const auto command = std::string(CORVALA_BROKER_SCRIPT) + " " + action + " " + brokerDir;
    if (std::system(command.c_str()) != 0) throw std::runtime_error("test broker: " + action + " failed");
}

corvala::BrokerAddress PbxBrokerSide::address(const std::string& brokerDir) {
    std::ifstream in(brokerDir + "/port");
    int port = 0;
    in >> port;
    return {.host = "127.0.0.1", .port = port, .virtualHost = "/", .user = "guest", .password = "guest"};
}

PbxBrokerSide::PbxBrokerSide(const std::string& brokerDir) : state_(amqp_new_connection()) {
    const auto broker = address(brokerDir);
    auto* socket = amqp_tcp_socket_new(state_);
    if (amqp_socket_open(socket, broker.host.c_str(), broker.port) != AMQP_STATUS_OK)
        throw std::runtime_error("the test broker does not answer");
    amqp_login(state_, "/", 0, 131072, 0, AMQP_SASL_METHOD_PLAIN, "guest", "guest");
    amqp_channel_open(state_, 1);
    expectOk("channel.open");
    amqp_exchange_declare(state_, 1, amqp_cstring_bytes(corvala::commandExchange), amqp_cstring_bytes("topic"), 0,
                          durable, 0, 0, amqp_empty_table);
    expectOk("exchange.declare");
    declareEventsExchange();
}

PbxBrokerSide::~PbxBrokerSide() {
    amqp_connection_close(state_, AMQP_REPLY_SUCCESS);
    amqp_destroy_connection(state_);
}

void PbxBrokerSide::expectOk(const char* step) {
    if (amqp_get_rpc_reply(state_).reply_type != AMQP_RESPONSE_NORMAL)
        throw std::runtime_error(std::string("test broker: ") + step);
}

void PbxBrokerSide::declareEventsExchange() {
    amqp_exchange_declare(state_, 1, amqp_cstring_bytes(corvala::qvtEventsExchange), amqp_cstring_bytes("fanout"), 0,
                          durable, 0, 0, amqp_empty_table);
    expectOk("exchange.declare");
    const auto* declared = amqp_queue_declare(state_, 1, amqp_empty_bytes, 0, 0, 1, 1, amqp_empty_table);
    expectOk("queue.declare");
    eventsQueue_.assign(static_cast<const char*>(declared->queue.bytes), declared->queue.len);
    amqp_queue_bind(state_, 1, bytes(eventsQueue_), amqp_cstring_bytes(corvala::qvtEventsExchange), amqp_empty_bytes,
                    amqp_empty_table);
    expectOk("queue.bind");
    amqp_basic_consume(state_, 1, bytes(eventsQueue_), amqp_empty_bytes, 0, 1, 0, amqp_empty_table);
    expectOk("basic.consume");
}

void PbxBrokerSide::deleteEventsExchange() {
    amqp_exchange_delete(state_, 1, amqp_cstring_bytes(corvala::qvtEventsExchange), 0);
    expectOk("exchange.delete");
}

void PbxBrokerSide::sendCommand(const std::string& routingKey, const std::string& body) {
    amqp_basic_publish(state_, 1, amqp_cstring_bytes(corvala::commandExchange), bytes(routingKey), 0, 0, nullptr,
                       bytes(body));
}

void PbxBrokerSide::fillQueue(const corvala::OperatorQueue& queue, int count,
                              const std::function<std::string(int)>& bodyOf) {
    amqp_queue_declare(state_, 1, bytes(queue.queue), 0, 0, 0, 0, amqp_empty_table);
    expectOk("queue.declare");
    amqp_queue_bind(state_, 1, bytes(queue.queue), bytes(queue.exchange), bytes(queue.routingKey), amqp_empty_table);
    expectOk("queue.bind");
    emptyQueue(queue.queue);
    for (int i = 0; i < count; ++i) sendCommand(queue.routingKey, bodyOf(i));
}

std::optional<std::string> PbxBrokerSide::nextEvent() {
    amqp_envelope_t envelope;
    timeval safety{20, 0};
    amqp_maybe_release_buffers(state_);
    if (amqp_consume_message(state_, &envelope, &safety, 0).reply_type != AMQP_RESPONSE_NORMAL) return std::nullopt;
    std::string body(static_cast<const char*>(envelope.message.body.bytes), envelope.message.body.len);
    amqp_destroy_envelope(&envelope);
    return body;
}

std::optional<std::uint32_t> PbxBrokerSide::probeQueue(const std::string& queue) {
    amqp_channel_t probe = 2;
    amqp_channel_open(state_, probe);
    expectOk("channel.open");
    const auto* declared = amqp_queue_declare(state_, probe, bytes(queue), 1, 0, 0, 0, amqp_empty_table);
    if (amqp_get_rpc_reply(state_).reply_type == AMQP_RESPONSE_NORMAL) {
        const std::uint32_t ready = declared->message_count;
        amqp_channel_close(state_, probe, AMQP_REPLY_SUCCESS);
        return ready;
    }
    // The broker closed the probe channel with 404.
    amqp_channel_close_ok_t ok{};
    amqp_send_method(state_, probe, AMQP_CHANNEL_CLOSE_OK_METHOD, &ok);
    return std::nullopt;
}

bool PbxBrokerSide::queueExists(const std::string& queue) {
    return probeQueue(queue).has_value();
}

void PbxBrokerSide::emptyQueue(const std::string& queue) {
    if (!queueExists(queue)) return;
    amqp_queue_purge(state_, 1, bytes(queue));
    expectOk("queue.purge");
}

std::uint32_t PbxBrokerSide::commandsWaiting(const std::string& queue) {
    return probeQueue(queue).value_or(0);
}

PausedBroker::PausedBroker(const std::string& brokerDir) : pid_(0) {
    std::ifstream(brokerDir + "/broker.pid") >> pid_;
    if (pid_ <= 0 || ::kill(pid_, SIGSTOP) != 0) throw std::runtime_error("test broker: cannot pause it");
    // The signal wakes one of the broker's threads, which then stops the
    // others: until it has, they run on and may still answer. /proc is the
    // only witness of a stop for a process that is not our child.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!everyThreadStopped(pid_)) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(pid_, SIGCONT);
            throw std::runtime_error("test broker: it did not stop");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

PausedBroker::~PausedBroker() {
    ::kill(pid_, SIGCONT);
}

namespace {

// Passes on what arrived; false once either end is gone.
bool relay(int from, int to, std::vector<char>& buffer) {
    const ssize_t got = ::recv(from, buffer.data(), buffer.size(), 0);
    return got > 0 && ::send(to, buffer.data(), static_cast<std::size_t>(got), MSG_NOSIGNAL) == got;
}

sockaddr_in loopback(int port) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return address;
}

// Makes the socket listen on a free port of loopback; returns the port.
int listenOnLoopback(int listener, int backlog, const std::string& who) {
    sockaddr_in address = loopback(0);
    socklen_t length = sizeof address;
    if (::bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::listen(listener, backlog) != 0 ||
        ::getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        throw std::runtime_error(who + ": cannot listen");
    }
    return ntohs(address.sin_port);
}

}  // namespace

CuttableLink::CuttableLink(const corvala::BrokerAddress& broker)
    : broker_(broker),
      listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)),
      port_(listenOnLoopback(listener_, 8, "cuttable link")),
      wake_(eventfd(0, EFD_CLOEXEC)),
      thread_([this] { run(); }) {}

CuttableLink::~CuttableLink() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    eventfd_write(wake_, 1);
    thread_.join();
    ::close(listener_);
    ::close(wake_);
}

corvala::BrokerAddress CuttableLink::address() const {
    corvala::BrokerAddress relayed = broker_;
    relayed.port = port_;
    return relayed;
}

void CuttableLink::cut() {
    ask([this] {
        for (const auto& [app, broker] : pairs_) {
            for (const int end : {app, broker}) {
                ::shutdown(end, SHUT_RDWR);
                ::close(end);
            }
        }
        pairs_.clear();
        held_ = true;
    });
}

void CuttableLink::mend() {
    ask([this] { held_ = false; });
}

void CuttableLink::ask(std::function<void()> change) {
    std::unique_lock lock(mutex_);
    change_ = std::move(change);
    eventfd_write(wake_, 1);
    changed_.wait(lock, [this] { return !change_; });
}

void CuttableLink::run() {
    std::vector<char> buffer(1 << 16);
    const auto closePair = [this](std::size_t i) {
        ::close(pairs_[i].first);
        ::close(pairs_[i].second);
        pairs_.erase(pairs_.begin() + static_cast<std::ptrdiff_t>(i));
    };
    for (;;) {
        std::vector<pollfd> fds{{wake_, POLLIN, 0}, {held_ ? -1 : listener_, POLLIN, 0}};
        for (const auto& [app, broker] : pairs_) {
            fds.push_back({app, POLLIN, 0});
            fds.push_back({broker, POLLIN, 0});
        }
        ::poll(fds.data(), fds.size(), -1);
        if (fds[0].revents & POLLIN) {
            eventfd_t ignored;
            eventfd_read(wake_, &ignored);
            std::lock_guard lock(mutex_);
            if (stopping_) {
                while (!pairs_.empty()) closePair(0);
                return;
            }
            if (change_) {
                change_();
                change_ = nullptr;
                changed_.notify_all();
            }
            continue;
        }
        // Backwards, so that closing a pair leaves the indexes of those before it.
        for (std::size_t i = pairs_.size(); i-- > 0;) {
            const auto [app, broker] = pairs_[i];
            if ((fds[2 + 2 * i].revents != 0 && !relay(app, broker, buffer)) ||
                (fds[3 + 2 * i].revents != 0 && !relay(broker, app, buffer))) {
                closePair(i);
            }
        }
        if (fds[1].revents & POLLIN) {
            const int app = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            const int broker = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in to = loopback(broker_.port);
            if (::connect(broker, reinterpret_cast<const sockaddr*>(&to), sizeof to) == 0) {
                pairs_.emplace_back(app, broker);
            } else {
                ::close(app);
                ::close(broker);
            }
        }
    }
}

SilentBroker::SilentBroker(Kind kind) : listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0)) {
    // With a backlog of 0 the kernel queues one connection; further ones
    // get no answer to their SYN.
    port_ = listenOnLoopback(listener_, 0, "silent broker");
    if (kind == Kind::acceptsAndIsSilent) return;
    queued_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const sockaddr_in address = loopback(port_);
    if (::connect(queued_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        throw std::runtime_error("silent broker: cannot fill its queue");
    }
}

SilentBroker::~SilentBroker() {
    for (const int fd : {accepted_, queued_, listener_}) {
        if (fd >= 0) ::close(fd);
    }
}

corvala::BrokerAddress SilentBroker::address() const {
    return {.host = "127.0.0.1", .port = port_, .virtualHost = "/", .user = "guest", .password = "guest"};
}

int SilentBroker::acceptApp() {
    pollfd waiting{listener_, POLLIN, 0};
    if (::poll(&waiting, 1, 20000) != 1) return -1;
    accepted_ = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    return accepted_;
}

bool SilentBroker::stillOpen(int connection) {
    char buffer[256];
    for (;;) {
        const ssize_t got = ::recv(connection, buffer, sizeof buffer, MSG_DONTWAIT);
        if (got > 0) continue;  // the protocol header the app sent first
        return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

}  // namespace test_support
