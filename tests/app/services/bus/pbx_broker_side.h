#pragma once

#include <amqp.h>

#include <optional>
#include <string>

#include "app/services/bus/broker_address.h"

namespace testsupport {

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
    // The next event published to the events exchange; nothing after the
    // safety time-out.
    std::optional<std::string> nextEvent();
    bool queueExists(const std::string& queue);
    void deleteEventsExchange();
    void declareEventsExchange();

private:
    void expectOk(const char* step);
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

}  // namespace testsupport
