#pragma once

#include <amqp.h>
#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/services/bus/amqp_session.h"
#include "app/services/bus/broker_address.h"

namespace test_support {

// The run's broker (CTest fixture "rabbitmq") keeps its files here.
inline const std::string runBrokerDir = CORVALA_BROKER_DIR;

// The PBX's side of a broker, blocking: it owns the two exchanges, sends
// operator commands and reads what reaches the events exchange.
class PbxBrokerSide {
public:
    explicit PbxBrokerSide(const std::string& brokerDir = runBrokerDir);
    ~PbxBrokerSide();

    // The broker as the app is told of it.
    static corvala::BrokerAddress address(const std::string& brokerDir = runBrokerDir);
    // Runs the broker script's action ("start", "stop", "resume").
    static void broker(const std::string& action, const std::string& brokerDir = runBrokerDir);

    void sendCommand(const std::string& routingKey, const std::string& body);
    // Declares the operator's queue as the app does, binds it and fills it
    // with `count` commands, bodyOf(0) first, and nothing else: a backlog
    // that waits for the app's sign-in.
    void fillQueue(const corvala::OperatorQueue& queue, int count, const std::function<std::string(int)>& bodyOf);
    // The next event published to the events exchange; nothing after the
    // safety time-out.
    std::optional<std::string> nextEvent();
    bool queueExists(const std::string& queue);
    // Drops what waits in the queue, if there is one.
    void emptyQueue(const std::string& queue);
    // The commands ready in the queue (not those handed over and not yet
    // acknowledged).
    std::uint32_t commandsWaiting(const std::string& queue);
    void deleteEventsExchange();
    void declareEventsExchange();

private:
    void expectOk(const char* step);
    // The queue's count of ready commands, after a passive declare on a
    // channel of its own; none when there is no such queue.
    std::optional<std::uint32_t> probeQueue(const std::string& queue);
    amqp_connection_state_t state_;
    std::string eventsQueue_;
};

// A broker of the caller's own, for what cannot wait for the run's: booted
// (which takes seconds) in the folder, stopped at the end.
class OwnBroker {
public:
    explicit OwnBroker(std::string dir) : dir_(std::move(dir)) { PbxBrokerSide::broker("start", dir_); }
    ~OwnBroker() { PbxBrokerSide::broker("stop", dir_); }
    OwnBroker(const OwnBroker&) = delete;
    OwnBroker& operator=(const OwnBroker&) = delete;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
};

// The broker stopped (SIGSTOP of its Erlang machine, every thread of it
// stopped once the constructor returns) for as long as this lives:
// connections stay open and nothing is answered, as with a broker host that
// hangs.
class PausedBroker {
public:
    explicit PausedBroker(const std::string& brokerDir = runBrokerDir);
    ~PausedBroker();
    PausedBroker(const PausedBroker&) = delete;
    PausedBroker& operator=(const PausedBroker&) = delete;

private:
    pid_t pid_;
};

// A relay on loopback between the app and a broker, on a thread of its own,
// that the test can cut as a network would: every connection through it ends
// at once on both sides, and the next ones wait (in the listener's queue)
// until the test mends it.
class CuttableLink {
public:
    explicit CuttableLink(const corvala::BrokerAddress& broker);
    ~CuttableLink();
    CuttableLink(const CuttableLink&) = delete;
    CuttableLink& operator=(const CuttableLink&) = delete;

    // The broker's address as seen through the relay.
    corvala::BrokerAddress address() const;
    // Returns once both ends of every connection through the relay are closed.
    void cut();
    void mend();

private:
    void run();
    // Runs on the relay's thread, which does it between two of its turns.
    void ask(std::function<void()> change);

    corvala::BrokerAddress broker_;
    int listener_ = -1;
    int port_ = 0;
    int wake_ = -1;
    bool held_ = false;  // the relay's thread's own, as are the pairs
    std::vector<std::pair<int, int>> pairs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::function<void()> change_;
    bool stopping_ = false;
    std::thread thread_;
};

// An address on loopback where no broker answers: `takesNoConnection` lets
// no connection complete, as a host that drops packets; `acceptsAndIsSilent`
// takes connections and never says a word.
class SilentBroker {
public:
    enum class Kind { takesNoConnection, acceptsAndIsSilent };
    explicit SilentBroker(Kind kind);
    ~SilentBroker();
    SilentBroker(const SilentBroker&) = delete;
    SilentBroker& operator=(const SilentBroker&) = delete;

    corvala::BrokerAddress address() const;
    // Takes the app's connection (acceptsAndIsSilent), waiting for it within
    // the safety time-out; -1 when none came.
    int acceptApp();
    // Whether the app still holds that connection open.
    static bool stillOpen(int connection);

private:
    int listener_ = -1;
    int queued_ = -1;  // fills the listener's queue (takesNoConnection)
    int accepted_ = -1;
    int port_ = 0;
};

}  // namespace test_support
