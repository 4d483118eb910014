/*
 * Translates between the JSON of broker messages and the app's own values, in both directions.
 * Incoming bodies are parsed under the maxCommandBytes limit and then checked for shape, where a
 * wrong one throws BusMessageError. Outgoing payloads are ordered JSON, so their keys keep the
 * order written here, and qvtEnvelope wraps such a payload under the token's kid.
 */
#include "app/services/bus/bus_messages.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "platform/core/outside_json.h"

namespace corvala {
namespace {

// Text that decodes to no JSON, or to JSON other than an object such as [1], ends in the same
// "invalid token" error.
nlohmann::json jwtPart(const QString& part) {
    const auto bytes = QByteArray::fromBase64(part.toLatin1(), QByteArray::Base64UrlEncoding);
    auto json = platform::readOutsideJson<nlohmann::json>(bytes.toStdString(), maxCommandBytes);
    if (!json || !json->is_object()) throw BusMessageError("invalid token");
    return std::move(*json);
}

}  // namespace

std::optional<BusCommand> BusCommand::read(std::string_view body) {
    auto message = platform::parseOutsideJson<nlohmann::json>(body, maxCommandBytes);
    // Only an object is searched. An array or a bare number gets end() and so counts as a message
    // without a payload.
    const auto payload = message.is_object() ? message.find("payload") : message.end();
    if (payload == message.end()) return std::nullopt;
    if (!payload->is_object()) throw BusMessageError("payload is not an object");
    const auto event = payload->find("event");
    // The name is copied out before the payload is moved below, since event points into it. An
    // event of 7 gives an empty name.
    std::string name = event != payload->end() && event->is_string() ? event->get<std::string>() : std::string();
    return BusCommand{.event = std::move(name), .payload = std::move(*payload)};
}

std::string operatorQueueName(const std::string& login) {
    return "mq.notify.corvala." + login;
}

std::string operatorRoutingKey(const std::string& login) {
    return "notify.corvala." + login;
}

CardCallCommand CardCallCommand::fromJson(const nlohmann::json& json, const std::string& record) {
    const auto text = [&](const char* key) {
        // The key is looked up before json[key], which on a const object is undefined for an
        // absent key.
        if (!json.is_object() || !json.contains(key) || !json[key].is_string())
            throw BusMessageError(record + ": \"" + key + "\" is missing or not a text");
        return json[key].get<std::string>();
    };
    CardCallCommand command;
    command.number = text("number");
    command.login = text("login");
    command.event = text("event");
    command.communicationId = text("communicationId");
    return command;
}

nlohmann::ordered_json CardCallCommand::toJson() const {
    return {{"event", event}, {"number", number}, {"login", login}, {"communicationId", communicationId}};
}

nlohmann::ordered_json operatorStatePayload(const std::string& login, const std::string& state) {
    return {{"event", "StateOperator"}, {"login", login}, {"state", state}};
}

std::optional<std::string> qvtEnvelope(const std::optional<std::string>& token, const nlohmann::ordered_json& payload) {
    if (!token || *token == "0") return std::nullopt;
    const auto parts = QString::fromStdString(*token).split('.');
    if (parts.size() != 3) throw BusMessageError("invalid token");
    const auto header = jwtPart(parts[0]);
    // Decoded only to require a JSON object; the result is dropped.
    jwtPart(parts[1]);
    if (!header.contains("kid") || !header["kid"].is_string()) throw BusMessageError("invalid token: no kid");
    nlohmann::ordered_json envelope;
    const auto kid = header["kid"].get<std::string>();
    // A kid of "k1" gives {"headers":{"process":"k1"},"payload":{...}}.
    envelope["headers"] = nlohmann::ordered_json{{"process", kid}};
    envelope["payload"] = payload;
    return envelope.dump();
}

}  // namespace corvala
