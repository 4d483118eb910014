#pragma once

#include <QByteArray>
#include <QObject>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "platform/state/state.h"

namespace corvala {

class AmqpSession;

// What the main window's event bus is doing.
struct EventBusState {
    bool connecting = false;                // a session to the broker exists
    std::optional<std::string> consumer{};  // the consumer's tag while commands come in
    std::optional<std::string> failure{};   // the session's last failed step

    friend bool operator==(const EventBusState&, const EventBusState&) = default;
};

// The main window's end of the PBX's event bus: one AMQP session for the
// signed-in user, built from the domain's broker URL, that consumes the
// operator's commands (bus_commands.h) and publishes the app's events.
// Sessions being ended live on until the broker answered their tear-down.
// Main thread only.
class EventBus : public platform::state::Notifier<EventBusState> {
public:
    explicit EventBus(platform::state::Ref& ref);
    ~EventBus() override;

    // Ends the current session without waiting for the broker and starts one
    // from the current domain settings. No session while nobody is signed in,
    // the settings are not loaded, or their broker URL is empty or unreadable.
    void rebuild();
    // Sends the payload in its envelope headed by the service-bus token's
    // kid. Nothing without a session or a token; a token that is not a JWT
    // with a kid is reported and sends nothing.
    void publish(const nlohmann::ordered_json& payload);
    // The sign-out: cancels the consumer and deletes the operator's queue.
    void tearDown();

private:
    void startWhenIdle();
    void retire();
    void update(const std::function<void(EventBusState&)>& change);

    QObject receiver_;
    std::unique_ptr<AmqpSession> session_;
    std::vector<AmqpSession*> retiring_;
    bool startWhenRetired_ = false;
};

inline const auto eventBusProvider = platform::state::notifier<EventBus>({.name = "eventBusProvider"});

// Whether the domain's settings, as they arrive, ask the operator's app to
// work with the bus (the main window then rebuilds it).
bool wantsEventBus(platform::state::Ref& ref);

}  // namespace corvala
