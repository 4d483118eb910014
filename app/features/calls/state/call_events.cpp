/*
 * Builds the JSON of both call events on one shared object of event name and parties, so the two
 * payloads begin with the same keys.
 */
#include "app/features/calls/state/call_events.h"

namespace corvala {
namespace {

nlohmann::ordered_json eventJson(const std::string& event, const CallEventParties& parties) {
    return {{"event", event},
            {"sessionId", parties.sessionId},
            {"communicationId", parties.communicationId},
            {"number", parties.number},
            {"login", parties.login}};
}

}  // namespace

nlohmann::ordered_json CallResultPayload::toJson() const {
    nlohmann::ordered_json json = eventJson(event, parties);
    // Added last because ordered_json keeps insertion order, which puts the result after the
    // parties' keys.
    json["result"] = result;
    return json;
}

nlohmann::ordered_json TransferAbonentPayload::toJson() const {
    return eventJson("LocalTransferAbonent", parties);
}

}  // namespace corvala
