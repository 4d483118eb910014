/*
 * Looks up headers in a received request and converts the request to JSON and back, so that it can
 * cross a process or log boundary unchanged. The header list travels through the two pair helpers
 * as an array, which keeps order and repeated names.
 */
#include "request.h"

#include <strings.h>

namespace peers::fake_pbx {

std::string Request::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        // The size test comes first: it stops "Content" matching "Content-Type" and bounds the
        // comparison, since a string_view need not end in a null.
        if (key.size() == name.size() && strncasecmp(key.data(), name.data(), name.size()) == 0) return value;
    }
    return {};
}

nlohmann::ordered_json Request::toJson() const {
    return {{"method", method}, {"path", path},        {"query", query}, {"headers", pairsToJson(headers)},
            {"body", body},     {"listener", listener}};
}

Request Request::fromJson(const nlohmann::ordered_json& json) {
    // The values follow the member order of Request; at() throws on a missing key.
    return {json.at("method").get<std::string>(), json.at("path").get<std::string>(),
            json.at("query").get<std::string>(),  pairsFromJson(json.at("headers")),
            json.at("body").get<std::string>(),   json.at("listener").get<std::string>()};
}

std::string Request::toString() const {
    return "Request(method: " + method + ", path: " + path + ", query: " + query +
           ", headers: " + std::to_string(headers.size()) + ", body: " + std::to_string(body.size()) +
           " bytes, listener: " + listener + ")";
}

nlohmann::ordered_json pairsToJson(const Pairs& pairs) {
    // Starting from an array makes an empty list [] instead of null.
    auto json = nlohmann::ordered_json::array();
    for (const auto& [name, value] : pairs) json.push_back({name, value});
    return json;
}

Pairs pairsFromJson(const nlohmann::ordered_json& json) {
    Pairs pairs;
    for (const auto& pair : json) pairs.emplace_back(pair.at(0).get<std::string>(), pair.at(1).get<std::string>());
    return pairs;
}

}  // namespace peers::fake_pbx
