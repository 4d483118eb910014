/*
 * Decides whether a scripted rule applies to a request, and carries rules to and from JSON.
 * Optional status and body are written as null when unset, and reading treats null and absent
 * alike, so an unset value survives the round trip.
 */
#include "script_rule.h"

namespace peers::fake_pbx {

using nlohmann::ordered_json;

bool ScriptRule::matches(const Request& request) const {
    // Methods are compared with regard to case.
    if (!method.empty() && method != request.method) return false;
    if (!path.empty() && path.back() == '*') return request.path.starts_with(path.substr(0, path.size() - 1));
    return path == request.path;
}

ScriptRule ScriptRule::trickling(std::string path) {
    ScriptRule rule;
    rule.path = std::move(path);
    // Status and body stay unset, so the normal reply is kept. At 20 ms a byte, 1000000 bytes take
    // 20000 seconds, far longer than a test would wait.
    rule.headers = {{"Content-Type", "application/octet-stream"}};
    rule.delivery = {.padTo = 1000000, .trickleMs = 20};
    return rule;
}

ordered_json ScriptRule::toJson() const {
    return {{"method", method},
            {"path", path},
            {"status", status ? ordered_json(*status) : ordered_json()},
            {"headers", pairsToJson(headers)},
            {"body", body ? ordered_json(*body) : ordered_json()},
            {"delayMs", delayMs},
            {"stall", stall},
            {"times", times},
            {"padTo", delivery.padTo},
            {"trickleMs", delivery.trickleMs},
            {"chunked", delivery.chunked}};
}

ScriptRule ScriptRule::fromJson(const ordered_json& json) {
    ScriptRule rule;
    rule.method = json.value("method", "");
    // The path is the one required key; at() throws without it.
    rule.path = json.at("path").get<std::string>();
    if (json.contains("status") && !json["status"].is_null()) rule.status = json["status"].get<int>();
    if (json.contains("headers")) rule.headers = pairsFromJson(json["headers"]);
    if (json.contains("body") && !json["body"].is_null()) rule.body = json["body"].get<std::string>();
    rule.delayMs = json.value("delayMs", 0);
    rule.stall = json.value("stall", false);
    rule.times = json.value("times", 0);
    // The LL makes value() return a long long; a plain 0 would narrow large sizes to int.
    rule.delivery.padTo = json.value("padTo", 0LL);
    rule.delivery.trickleMs = json.value("trickleMs", 0);
    rule.delivery.chunked = json.value("chunked", false);
    return rule;
}

std::string ScriptRule::toString() const {
    return "ScriptRule(method: " + method + ", path: " + path +
           ", status: " + (status ? std::to_string(*status) : "none") + ", headers: " + std::to_string(headers.size()) +
           ", body: " + (body ? std::to_string(body->size()) + " bytes" : "none") +
           ", delayMs: " + std::to_string(delayMs) + ", stall: " + (stall ? "true" : "false") +
           ", times: " + std::to_string(times) + ", padTo: " + std::to_string(delivery.padTo) +
           ", trickleMs: " + std::to_string(delivery.trickleMs) + ", chunked: " + (delivery.chunked ? "true" : "false") +
           ")";
}

}  // namespace peers::fake_pbx
