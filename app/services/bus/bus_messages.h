#pragma once

#include <nlohmann/json.hpp>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/error.h"

namespace corvala {

// The names on the broker that the PBX's other clients share with the app.
inline constexpr auto commandExchange = "exch.notify.corvala";
inline constexpr auto qvtEventsExchange = "exch.qvt.events";
// login: "user@domain".
std::string operatorQueueName(const std::string& login);
std::string operatorRoutingKey(const std::string& login);

// Larger commands are refused unread, as the other peers' bodies are.
inline constexpr std::size_t maxCommandBytes = 64 * 1024;

class BusMessageError : public platform::Error {
public:
    using platform::Error::Error;
};

// One message of the operator's command queue: its event's name ("" when it
// names none in text) and its payload. None for a message without a payload;
// throws platform::OutsideJsonError for a body over maxCommandBytes, nested
// deeper than outside JSON may be or no JSON, and BusMessageError for a
// payload that is no object.
struct BusCommand {
    std::string event;
    nlohmann::json payload;

    static std::optional<BusCommand> read(std::string_view body);
};

// "LocalMakeCall" or "LocalConferenceCall": a call the operator card asks
// for. Read strictly: every key present with a text value.
struct CardCallCommand {
    std::string event;
    std::string number;
    std::string login;
    std::string communicationId;

    // record: the record's name for the error text.
    static CardCallCommand fromJson(const nlohmann::json& json, const std::string& record);
    nlohmann::ordered_json toJson() const;
    friend bool operator==(const CardCallCommand&, const CardCallCommand&) = default;
};

// "StateOperator": the operator's presence word, lower case ("online",
// "op_break"), for the login "user@domain".
nlohmann::ordered_json operatorStatePayload(const std::string& login, const std::string& state);

// The envelope of an event for the PBX's event system, headed by the "kid"
// of the service-bus token. Nothing when there is no token or it is "0";
// throws BusMessageError for a token that is not a JWT with a text kid.
std::optional<std::string> qvtEnvelope(const std::optional<std::string>& token, const nlohmann::ordered_json& payload);

}  // namespace corvala
