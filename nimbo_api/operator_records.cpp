/*
 * Converts the operator-card and call-theme records between JSON and structs, and gives each its
 * log text and hash. Reading goes through a FieldReader that carries the record's name; toString()
 * prints what toJson() builds, so the two cannot drift apart. Each hashCode() has to take only
 * fields that the record's equality compares, or equal records could land in different buckets.
 */
#include "nimbo_api/operator_records.h"

#include "nimbo_api/field_reader.h"

namespace nimbo {

// The designated initializers must follow the declaration order of the struct, and a field left
// out here would silently keep its default.
PushS112RedirectCommandRequest PushS112RedirectCommandRequest::fromJson(const Json& json) {
    const FieldReader r(json, "PushS112RedirectCommandRequest");
    return PushS112RedirectCommandRequest{
        .function = pushS112RedirectCommandRequestFunctionFromJson(r.value("function")),
        .from = r.optionalText("from"),
        .sessionId = r.optionalText("sessionId"),
        .scId = r.anyValue("scId"),
        .utu = r.anyValue("utu"),
        .encoding = r.anyValue("encoding"),
        .netid = r.anyValue("netid"),
    };
}

// Fields without a value are written as null, not dropped, so the object has the same seven keys
// each time.
Json PushS112RedirectCommandRequest::toJson() const {
    return Json::object({
        {"function", pushS112RedirectCommandRequestFunctionToJson(function)},
        {"from", nullable(from)},
        {"sessionId", nullable(sessionId)},
        {"scId", scId},
        {"utu", utu},
        {"encoding", encoding},
        {"netid", netid},
    });
}

std::string PushS112RedirectCommandRequest::toString() const { return textForm(toJson()); }

// Written out because the any-value fields need sameJson: {"a":1,"b":2} and {"b":2,"a":1} are
// equal there, while ordered_json's own == minds the key order.
bool operator==(const PushS112RedirectCommandRequest& a, const PushS112RedirectCommandRequest& b) {
    return a.function == b.function && a.from == b.from && a.sessionId == b.sessionId && sameJson(a.scId, b.scId) &&
           sameJson(a.utu, b.utu) && sameJson(a.encoding, b.encoding) && sameJson(a.netid, b.netid);
}

// The any-value fields reach hashJson through the Json overload of fieldHash, which ignores key
// order just as sameJson does.
std::size_t PushS112RedirectCommandRequest::hashCode() const {
    return recordHash<PushS112RedirectCommandRequest>(function, from, sessionId, scId, utu, encoding, netid);
}

Errors Errors::fromJson(const Json& json) {
    const FieldReader r(json, "Errors");
    return Errors{
        .response = r.integer("response"),
        .message = r.text("message"),
        .errors = r.anyValue("errors"),
        .data = r.anyValue("data"),
    };
}

Json Errors::toJson() const {
    return Json::object({{"response", response}, {"message", message}, {"errors", errors}, {"data", data}});
}

std::string Errors::toString() const { return textForm(toJson()); }

// As above, errors and data are compared deeply; 3 in one and 3.0 in the other still count as
// equal.
bool operator==(const Errors& a, const Errors& b) {
    return a.response == b.response && a.message == b.message && sameJson(a.errors, b.errors) &&
           sameJson(a.data, b.data);
}

std::size_t Errors::hashCode() const { return recordHash<Errors>(response, message, errors, data); }

Calltheme Calltheme::fromJson(const Json& json) {
    const FieldReader r(json, "Calltheme");
    return Calltheme{
        .id = r.integer("id"),
        .groupId = r.integer("groupId"),
        .name = r.text("name"),
        .comment = r.text("comment"),
    };
}

// A theme built without id or groupId writes null for them, yet reading that null back gives 0, so
// such a theme does not equal its own round trip.
Json Calltheme::toJson() const {
    return Json::object({{"id", nullable(id)}, {"groupId", nullable(groupId)}, {"name", name}, {"comment", comment}});
}

std::string Calltheme::toString() const { return textForm(toJson()); }

// Of the id alone, as the equality compares.
std::size_t Calltheme::hashCode() const { return recordHash<Calltheme>(id); }

ConnectionIdRequest ConnectionIdRequest::fromJson(const Json& json) {
    const FieldReader r(json, "ConnectionIdRequest");
    return ConnectionIdRequest{.connectionId = r.optionalText("connectionId")};
}

Json ConnectionIdRequest::toJson() const { return Json::object({{"connectionId", nullable(connectionId)}}); }

std::string ConnectionIdRequest::toString() const { return textForm(toJson()); }

// No value hashes as 0 and "" as a present text, in line with the defaulted equality, which holds
// the two apart.
std::size_t ConnectionIdRequest::hashCode() const { return recordHash<ConnectionIdRequest>(connectionId); }

}  // namespace nimbo
