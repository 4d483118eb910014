#pragma once

#include <amqp.h>

#include <optional>
#include <string>

#include "app/bus/broker_address.h"

namespace testsupport {

// The PBX's side of the broker, blocking: it owns the two exchanges, sends
// operator commands and reads what reaches the events exchange.
class PbxBrokerSide {
public:
    PbxBrokerSide();
    ~PbxBrokerSide();

    // The run's broker as the app is told of it.
    static corvala::BrokerAddress address();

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

}  // namespace testsupport
